#include "capture/video_pipe.h"

#include "capture/capture_options.h"
#include "flashes/flash_rules.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace lightshow {

bool ffmpeg_installed() {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "";
    while (!dirs.empty()) {
        const size_t colon = std::min(dirs.find(':'), dirs.size());
        const std::string candidate = std::string(dirs.substr(0, colon)) + "/ffmpeg";
        if (!candidate.starts_with("/ffmpeg") && access(candidate.c_str(), X_OK) == 0) return true;
        dirs.remove_prefix(std::min(colon + 1, dirs.size()));
    }
    return false;
}

namespace {

std::vector<std::string> encoding(VideoPipe::Kind kind, bool scaled) {
    if (kind == VideoPipe::Kind::lossless)
        return {"-c:v", "ffv1", "-level", "3", "-slices", "4", "-pix_fmt", "gbrp", "-color_primaries", "bt709",
                "-color_trc", "iec61966-2-1", "-colorspace", "rgb", "-c:a", "flac", "-f", "matroska"};
    // BT.709's matrix to limited range, tagged so, as players take HD video; a keyframe every 2 s and
    // the index first, so that it plays while it downloads; x264 names the lowest level that the
    // size and rate need. AAC at the 48 kHz that YouTube asks for and Vimeo's 320 kbit/s.
    // Scaled up, the picture's hard one-pixel lines and edges cover several pixels of the frame,
    // which CRF 18 blurs; CRF 10, tuned for flat areas and edges, keeps them for a master's bitrate.
    // BT.709 carries much of a saturated line in its colour planes, so those are kept finer too.
    std::vector<std::string> args = {
        "-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p", "-colorspace", "bt709", "-color_primaries",
        "bt709", "-color_trc", "bt709", "-color_range", "tv", "-c:v", "libx264", "-profile:v", "high", "-preset",
        "superfast", "-crf", scaled ? "10" : "18", "-g", "120", "-c:a", "aac", "-b:a", "320k", "-ar", "48000",
        "-movflags", "+faststart", "-f", "mp4"};
    if (scaled) args.insert(args.end(), {"-tune", "animation", "-x264-params", "chroma-qp-offset=-4"});
    return args;
}

std::vector<std::string> command(const std::string& path, int width, int height, const std::string& audio_wav,
                                 VideoPipe::Kind kind) {
    std::vector<std::string> args = {"ffmpeg", "-loglevel", "error", "-nostdin", "-y", "-f", "rawvideo", "-pix_fmt",
                                     "rgb24", "-s", std::to_string(width) + "x" + std::to_string(height),
                                     "-r", std::to_string(flashes::frames_per_second),
                                     "-i", "-", "-i", as_file_argument(audio_wav), "-map", "0:v", "-map", "1:a"};
    for (std::string& a : encoding(kind, rescaled(width, height))) args.push_back(std::move(a));
    args.push_back(as_file_argument(path));
    return args;
}

}  // namespace

VideoPipe::VideoPipe(const std::string& path, int width, int height, const std::string& audio_wav, Kind kind)
    : ffmpeg_(command(path, width, height, audio_wav, kind), ChildProcess::Pipe::to_its_input, ChildProcess::Errors::kept) {
    std::signal(SIGPIPE, SIG_IGN);  // a failed ffmpeg shows as a write error, not a dead process
}

void VideoPipe::write(const std::vector<uint8_t>& rgb) {
    if (std::fwrite(rgb.data(), 1, rgb.size(), ffmpeg_.stream()) != rgb.size()) fail();
}

void VideoPipe::finish() {
    if (!ffmpeg_.finish()) fail();
}

void VideoPipe::fail() {
    ffmpeg_.finish();
    const std::string& why = ffmpeg_.last_error();
    throw std::runtime_error("ffmpeg failed to write the video" + (why.empty() ? "" : ": " + why));
}

}  // namespace lightshow
