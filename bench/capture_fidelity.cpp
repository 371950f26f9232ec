// How faithfully a video written by lightshow-capture keeps the show: at each of eight moments,
// the frame decoded as a player decodes it and read at the centre of every picture pixel, against
// the still of that moment (PSNR, and the colour error where the picture is flat); beside it the
// most that 4:2:0 allows and 4:4:4 (the frame at the video's size through each and back). Then
// the sound against the decoded track. Prints a line per figure, its row's name and a table
// cell between tabs, for bench/publish_bench.sh to set in its table.
// Usage: capture_fidelity VIDEO [FROM [TO]]   (the capture's --from and --to in seconds: the
// moments between them)
#include "assets/embedded_track.h"
#include "capture/capture_options.h"
#include "capture/fidelity.h"
#include "capture/frames_in.h"
#include "capture/offscreen_show.h"
#include "sound/track.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

using namespace lightshow;

namespace {

constexpr double moments[] = {11.2, 12.4, 37.5, 61.2, 100, 140, 157.5, 166};

// The frames on screen at `frames`, rendered into frames of `width` x `height`.
std::map<long, std::vector<uint8_t>> pictures(const std::vector<long>& frames, int width, int height) {
    CaptureOptions o;
    o.width = width, o.height = height;
    std::map<long, std::vector<uint8_t>> out;
    render_frames(o, frames.back(), [&](long f) { return std::count(frames.begin(), frames.end(), f) > 0; },
                  [&](long f, std::vector<uint8_t> rgb) { out[f] = std::move(rgb); });
    return out;
}

std::string decibels(double psnr_db) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", psnr_db);
    return psnr_db == INFINITY ? "exact" : text;
}

void compare_sound(const std::string& video, long first) {
    const Sound track = decode_track(embedded_track());
    const size_t from = static_cast<size_t>(first * track.rate / 60) * 2;
    if (from >= track.pcm.size()) return;  // after the music: a capture there has no sound
    const std::vector<int16_t> got = decoded_sound(video, track.rate);
    const size_t n = std::min(got.size(), track.pcm.size() - std::min(from, track.pcm.size()));
    double signal = 0, noise = 0;
    int worst = 0;
    for (size_t i = 0; i < n; ++i) {
        const int d = got[i] - track.pcm[from + i];
        signal += double(track.pcm[from + i]) * track.pcm[from + i], noise += double(d) * d;
        worst = std::max(worst, std::abs(d));
    }
    if (noise == 0)
        std::printf("sound: the difference from the decoded track\tnone: each of %zu samples equal\n", n);
    else
        std::printf("sound: the difference from the decoded track\t%.1f dB below it (largest %d of 32767)\n",
                    10 * std::log10(signal / noise), worst);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: capture_fidelity VIDEO [FROM [TO]]\n");
        return 2;
    }
    const std::string video = argv[1];
    const long first = frame_from(argc > 2 ? std::atof(argv[2]) : 0);
    const double to = argc > 3 ? std::atof(argv[3]) : show_end_s;
    try {
        const PictureSize size = picture_size(video);
        std::vector<long> frames;
        for (double t : moments)
            if (frame_at(t) >= first && t < to) frames.push_back(frame_at(t));
        const auto stills = pictures(frames, picture_width, picture_height);
        const auto sized = pictures(frames, size.width, size.height);
        for (long f : frames) {
            const Fidelity got = compare_at_pixel_centres(
                stills.at(f), decoded_frame(video, (f - first) / 60.0, size.width, size.height), size.width, size.height);
            Fidelity through[2];
            for (int k = 0; k < 2; ++k)
                through[k] = compare_at_pixel_centres(stills.at(f),
                                                      through_yuv(sized.at(f), size.width, size.height, k ? "yuv444p" : "yuv420p"),
                                                      size.width, size.height);
            std::printf("PSNR at %.1f s, dB (4:2:0 allows; 4:4:4)\t%s (%s; %s)\n", f / 60.0, decibels(got.psnr_db).c_str(),
                        decibels(through[0].psnr_db).c_str(), decibels(through[1].psnr_db).c_str());
            std::printf("flat areas at %.1f s: worst error, mean (levels)\t%d, %.2f\n", f / 60.0, got.flat_worst, got.flat_mean);
        }
        compare_sound(video, first);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "capture_fidelity: %s\n", e.what());
        return 1;
    }
    return 0;
}
