// The command line of lightshow-capture.
#pragma once

#include "show/show_clock.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct CaptureOptions {
    uint64_t seed = 20261215;
    double from = 0;         // seconds from the start of the music
    double to = (last_frame + 1) / 60.0;  // the last pass leaves the screen here
    int scale = 1;
    std::vector<double> stills;  // seconds; when given, only these frames are written
    std::string output;
    bool help = false;
};

inline constexpr const char* capture_usage =
    "usage: lightshow-capture [--seed N] [--from S] [--to S] [--scale 2] [--stills T1,T2,...] --output PATH\n"
    "Renders the show off screen at 60 frames per second of show time and writes it out.\n"
    "  --seed N      seed of the random generator (default 20261215): equal seeds, equal frames\n"
    "  --from S      first moment to capture, seconds from the start of the music (default 0)\n"
    "  --to S        end of the capture (default 170.23, the end of the show)\n"
    "  --scale 2     doubles every pixel, without smoothing\n"
    "  --stills T,.. writes the frame on screen at each moment as PATH/still-TTTTTT.png (milliseconds)\n"
    "  --output PATH the video: an MP4 (H.264 and the track) when ffmpeg is installed, otherwise a\n"
    "                folder of numbered PNG frames and audio.wav\n";

// Throws std::invalid_argument with a one-line reason.
CaptureOptions parse_capture_options(const std::vector<std::string>& args);

// The frame on screen at `seconds`: 0 and 1 are the white flashes, frame f >= 2 shows pass f - 1.
inline long frame_at(double seconds) { return static_cast<long>(seconds * 60 + 1e-6); }
// The first frame to reach the screen at or after `seconds`.
inline long frame_from(double seconds) { return static_cast<long>(std::ceil(seconds * 60 - 1e-6)); }
