/*
 * Runs ffmpeg to bring a video's frames and sound, or a frame sent through a YUV format, back as
 * raw RGB or samples, and computes how far such a frame lies from the drawn picture. Each ffmpeg
 * run is read through a ChildProcess and finished before its data is returned, so a failed run
 * becomes a std::runtime_error with ffmpeg's last error line. The comparison starts no program: it
 * takes both buffers as packed RGB rows, top row first, and nothing is kept between calls.
 */
#include "capture/fidelity.h"

#include "capture/child_process.h"
#include "draw/picture.h"
#include "draw/letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <unistd.h>

namespace lightshow {

namespace {

constexpr int W = picture_width, H = picture_height;

// One colour in the 5x5 pixels around (x, y).
bool flat_at(const std::vector<uint8_t>& picture, int x, int y) {
    const uint8_t* centre = &picture[(static_cast<size_t>(y) * W + x) * 3];
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            // Clamping repeats the border pixels, so the border itself never makes a pixel unflat:
            // at (0, 0) only the 3x3 pixels inside the picture are compared.
            const int sx = std::clamp(x + dx, 0, W - 1), sy = std::clamp(y + dy, 0, H - 1);
            if (!std::equal(centre, centre + 3, &picture[(static_cast<size_t>(sy) * W + sx) * 3])) return false;
        }
    return true;
}

// Reads `bytes` from ffmpeg started with `args`; throws with `what` when it gives fewer.
std::vector<uint8_t> read_exactly(const std::vector<std::string>& args, size_t bytes, const std::string& what) {
    ChildProcess ffmpeg(args, ChildProcess::Pipe::from_its_output, ChildProcess::Errors::kept);
    std::vector<uint8_t> out(bytes);
    const size_t got = std::fread(out.data(), 1, bytes, ffmpeg.stream());
    // finish() stands first so that it runs even after a short read, as last_error() is filled
    // only once the program has finished. A short read throws even when ffmpeg exits with status
    // 0, as when it has no frame to give.
    if (!ffmpeg.finish() || got != bytes) throw std::runtime_error(what + ": " + ffmpeg.last_error());
    return out;
}

}  // namespace

Fidelity compare_at_pixel_centres(const std::vector<uint8_t>& picture, const std::vector<uint8_t>& frame, int width,
                                  int height) {
    const Letterbox box = letterbox(width, height, W, H);
    // With a height of 101, a box 80 high and a box.y of 10, the picture's first row is frame row
    // 11, not 10.
    const int top = height - box.y - box.height;  // GL counts y from the bottom
    double squares = 0, flat_sum = 0;
    Fidelity f{0, 0, 0, 0};
    for (int y = 0; y < H; ++y) {
        // The frame row under the centre of picture row y: at scale 1.5, row 0 reads int(0.75) = 0
        // and row 1 reads int(2.25) = 2. The minimum keeps the last row inside the box when its
        // height was rounded down; columns work the same way.
        const int fy = top + std::min(int((y + 0.5) * box.scale), box.height - 1);
        for (int x = 0; x < W; ++x) {
            const int fx = box.x + std::min(int((x + 0.5) * box.scale), box.width - 1);
            const uint8_t* p = &picture[(static_cast<size_t>(y) * W + x) * 3];
            const uint8_t* q = &frame[(static_cast<size_t>(fy) * width + fx) * 3];
            const bool flat = flat_at(picture, x, y);
            f.flat_pixels += flat;
            for (int c = 0; c < 3; ++c) {
                const int e = std::abs(p[c] - q[c]);
                squares += double(e) * e;
                // The comma puts both updates under the one condition, so pixels near a change of
                // colour count towards psnr_db alone.
                if (flat) f.flat_worst = std::max(f.flat_worst, e), flat_sum += e;
            }
        }
    }
    const double mse = squares / (double(W) * H * 3);
    // An error of 1 in every channel gives an mse of 1 and 48.13 dB.
    f.psnr_db = mse == 0 ? std::numeric_limits<double>::infinity() : 10 * std::log10(255.0 * 255.0 / mse);
    // flat_sum adds three channels for each flat pixel, hence the 3.0; a picture with no flat
    // pixel gives 0 instead of 0 / 0.
    f.flat_mean = f.flat_pixels ? flat_sum / (3.0 * f.flat_pixels) : 0;
    return f;
}

std::vector<uint8_t> decoded_frame(const std::string& video, double seconds, int width, int height) {
    char at[32];
    std::snprintf(at, sizeof at, "%.6f", seconds);
    // With -ss before -i ffmpeg seeks in the input instead of decoding all that comes before. No
    // scaling is asked for, so width and height must be the video's own: they only set how many
    // bytes are read.
    return read_exactly({"ffmpeg", "-loglevel", "error", "-nostdin", "-ss", at, "-i", as_file_argument(video),
                              "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                             static_cast<size_t>(width) * height * 3, "no frame at " + std::string(at) + " s in " + video);
}

std::vector<uint8_t> through_yuv(const std::vector<uint8_t>& frame, int width, int height, const std::string& yuv_format) {
    std::string raw = (std::filesystem::temp_directory_path() / "frame-XXXXXX").string();
    // mkstemp creates the file and writes its real name over the X's in `raw`, which every later
    // step uses.
    const int fd = mkstemp(raw.data());
    if (fd < 0) throw std::runtime_error("cannot make a temporary file");
    const bool written = write(fd, frame.data(), frame.size()) == ssize_t(frame.size());
    close(fd);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    try {
        // Thrown inside the try so that the catch below removes the file after a failed write too.
        if (!written) throw std::runtime_error("cannot write " + raw);
        // ChildProcess joins a single pipe, taken here by the result, so the frame goes in as a
        // file. The second scale must name the same matrix and range as the first, or the colours
        // would shift by more than the format itself costs.
        auto out = read_exactly(
            {"ffmpeg", "-loglevel", "error", "-nostdin", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-i", raw, "-vf",
             "scale=out_color_matrix=bt709:out_range=tv,format=" + yuv_format + ",scale=in_color_matrix=bt709:in_range=tv",
             "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
            frame.size(), "cannot convert a frame to " + yuv_format);
        std::filesystem::remove(raw);
        return out;
    } catch (...) {
        std::filesystem::remove(raw);
        throw;
    }
}

std::vector<int16_t> decoded_sound(const std::string& video, long rate) {
    ChildProcess ffmpeg({"ffmpeg", "-loglevel", "error", "-nostdin", "-i", as_file_argument(video), "-map", "0:a", "-f",
                         "s16le", "-ac", "2", "-ar", std::to_string(rate), "-"},
                        ChildProcess::Pipe::from_its_output, ChildProcess::Errors::kept);
    // The length is not known beforehand, so the samples are gathered until the stream ends, left
    // and right in turn: one second at a rate of 48000 adds 96000 elements.
    std::vector<int16_t> out;
    int16_t buffer[8192];
    for (size_t got; (got = std::fread(buffer, sizeof(int16_t), std::size(buffer), ffmpeg.stream())) > 0;)
        out.insert(out.end(), buffer, buffer + got);
    if (!ffmpeg.finish()) throw std::runtime_error("cannot decode the sound of " + video + ": " + ffmpeg.last_error());
    return out;
}

}  // namespace lightshow
