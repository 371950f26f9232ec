// The desktop program's command line, in the GNU form: `--name value` or `--name=value`.
//
//   lightshow                      full screen on the desktop's own mode, on the first screen
//   lightshow --gentle             its flashes held to three a second, area by area
//   lightshow --window[=WxH]       in a resizable window instead (1024x768 unless given)
//   lightshow --display N          on screen N (SDL's display index, 0 the first)
//   lightshow --from S             from that moment, picture and music together
//   lightshow --audio-delay MS     the picture held back that much for sound that reaches the ear
//                                  late (negative: the picture leads)
//   lightshow --loop               again and again, each time from a new seed, until Escape
//   lightshow --seed N             the random generator's seed instead of the clock's: equal seeds,
//                                  equal pictures
//   lightshow --help | --version
//
// Everything is checked here, before anything opens: a bad value is one line and status 2.
#pragma once

#include "draw/picture.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lightshow {

struct ShowOptions {
    bool gentle = false;
    bool window = false;
    int window_width = picture_width, window_height = picture_height;  // in the desktop's units, with `window`
    int screen = 0;
    double from_s = 0;          // seconds from the start of the music
    double audio_delay_ms = 0;  // positive: the picture waits for the sound
    bool loop = false;
    std::optional<uint64_t> seed;  // none: the wall clock's, at each start
    bool help = false, version = false;

    static constexpr double most_audio_delay_ms = 1000;
    static constexpr int smallest_window = 160, largest_window = 16384;
};

// What a bad command line gets: its one line, and the status the program ends with.
struct UsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
    static constexpr int status = 2;
};

// The text of --help, also the manual page's source.
std::string show_usage();
// The text of --version.
std::string show_version();

// Throws UsageError naming the argument that is wrong and why.
ShowOptions parse_show_options(const std::vector<std::string>& args);

}  // namespace lightshow
