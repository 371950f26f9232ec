// lightshow-capture: renders the show off screen and writes stills, an MP4, or numbered PNG
// frames with the track as WAV; or measures the flashes of the show or of any video (status 3
// when a second is over the limit).
#include "base/signals.h"
#include "capture/capture.h"
#include "capture/capture_options.h"
#include "capture/flash_check.h"
#include "capture/video_pipe.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    using namespace lightshow;
    CaptureOptions o;
    try {
        o = parse_capture_options({argv + 1, argv + argc});
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "lightshow-capture: %s\n%s", e.what(), capture_usage().c_str());
        return 2;
    }
    if (o.help || o.version) {
        std::fputs((o.help ? capture_usage() : capture_version() + "\n").c_str(), stdout);
        return 0;
    }
    // Before anything is written: a video needs ffmpeg, a folder of frames does not.
    if (writes_video(o) && !ffmpeg_installed()) {
        std::fprintf(stderr,
                     "lightshow-capture: the video %s needs ffmpeg, which is not installed (apt-get install ffmpeg); "
                     "--frames writes its frames without it\n",
                     o.output.c_str());
        return 1;
    }
    StopSignals signals;
    try {
        if (!o.flashes.empty()) return check_flashes(o) ? 0 : 3;
        o.stills.empty() ? capture_video(o) : capture_stills(o);
        return 0;
    } catch (const std::exception& e) {
        std::error_code ignored;
        std::filesystem::remove_all((o.flashes.empty() ? o.output : o.flashes) + ".partial", ignored);
        if (const int signal = StopSignals::received()) {
            std::fprintf(stderr, "\nlightshow-capture: stopped by signal %d; nothing unfinished is left\n", signal);
            return 128 + signal;
        }
        std::fprintf(stderr, "\nlightshow-capture: %s\n", e.what());
        return 1;
    }
}
