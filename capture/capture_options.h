// The command line of lightshow-capture, and where its moments fall among the show's frames.
#pragma once

#include "draw/picture.h"
#include "runner/landmarks.h"
#include "state/show_clock.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace lightshow {

// Whether frames of `width` x `height` hold the picture scaled, not as it is drawn.
inline bool rescaled(int width, int height) { return width != picture_width || height != picture_height; }

struct CaptureOptions {
    uint64_t seed = reference_seed;
    double from = 0;  // seconds from the start of the music
    double to = show_end_s;
    // Of each frame written: the picture as drawn, or a frame that it is scaled into.
    int width = picture_width, height = picture_height;
    bool archive = false;            // lossless video and sound (also for an output named .mkv)
    std::vector<double> stills;  // seconds; when given, only these frames are written
    std::string output;
    bool gentle = false;         // the show through the flash limiter, as `lightshow --gentle` shows it
    std::string flashes;         // when given, the flash check's report (JSON) instead of pictures
    std::string input;           // what the flash check measures instead of the show: a video or a folder of frames
    bool frames = false;         // a video as a folder of PNG frames and audio.wav, whatever its name
    bool help = false;
    bool version = false;

    // Each side of a --size frame is even, as 4:2:0 video needs, and at most this.
    static constexpr int largest_side = 8192;
};

std::string capture_usage();
std::string capture_version();

// Whether the output is a video written through ffmpeg: a name with an extension or the archive,
// not stills nor the folder of frames that --frames or a name without an extension asks for.
bool writes_video(const CaptureOptions& o);

// Throws std::invalid_argument with a one-line reason.
CaptureOptions parse_capture_options(const std::vector<std::string>& args);

// The frame on screen at `seconds`.
inline long frame_at(double seconds) { return static_cast<long>(seconds * 60 + 1e-6); }
// The first frame to reach the screen at or after `seconds`.
inline long frame_from(double seconds) { return static_cast<long>(std::ceil(seconds * 60 - 1e-6)); }

}  // namespace lightshow
