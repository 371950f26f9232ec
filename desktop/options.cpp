/*
 * Turns the words of the command line into one ShowOptions, or throws UsageError at the first word
 * that does not fit. The parser splits each word into a name and an optional value, then hands the
 * value to small helpers that return nothing or false on bad text, so that the parser alone words
 * the complaint. The limits quoted in the help and in the complaints come from the same constants
 * the checks use.
 */
#include "desktop/options.h"

#include "base/size_text.h"
#include "state/show_clock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace lightshow {

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A decimal number, all of `text`; nothing on anything else (hex, inf, nan, trailing words).
std::optional<double> number(const std::string& text) {
    // The character filter goes first because strtod alone would also accept leading spaces, hex,
    // exponents, "inf" and "nan"; "1e3" is refused here.
    if (text.empty() || text.find_first_not_of("0123456789.+-") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Catches what the filter lets through: "1.2.3" stops at its second point, a lone "-" converts
    // nothing and leaves `end` at the start, and a run of digits too long for a double comes back
    // infinite.
    if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "WIDTHxHEIGHT", each within the sizes a window may have.
bool window_size(const std::string& text, ShowOptions& o) {
    const auto size = size_from_text(text);
    const auto fits = [](int v) { return v >= ShowOptions::smallest_window && v <= ShowOptions::largest_window; };
    if (!size || !fits(size->width) || !fits(size->height)) return false;
    // Written only once both sides have passed, so a refused size leaves the options untouched.
    o.window_width = size->width, o.window_height = size->height;
    return true;
}

// The last tenth of a second the show may start at, as written.
std::string latest_start() {
    char text[16];
    // Rounded down first, since "%.1f" alone could round up past the end: an end of 169.97 would
    // print as 170.0, while this gives 169.9.
    std::snprintf(text, sizeof text, "%.1f", std::floor(show_end_s * 10) / 10);
    return text;
}

// Tells whether the word after a bare --window is meant as its size. "800x600" is; "--loop" and
// "800" are not and stay to be read as arguments of their own. A malformed "1x2x3" also counts, so
// that window_size judges it.
bool looks_like_size(const std::string& text) {
    return !text.empty() && text.find('x') != std::string::npos && text.find_first_not_of("0123456789x") == std::string::npos;
}

}  // namespace

std::string show_version() { return std::string("lightshow ") + LIGHTSHOW_VERSION; }

std::string show_usage() {
    // The cast to int keeps std::to_string from printing the double's six decimals.
    const std::string end = latest_start(), most_delay = std::to_string(int(ShowOptions::most_audio_delay_ms));
    return std::string(
               "Usage: lightshow [OPTION]...\n"
               "A 170-second audiovisual show played to its own music: bursting grids of rotating\n"
               "rectangles, spinning lines, trembling blocks, flicker and credits, full screen on the\n"
               "desktop's own mode. Escape ends it; the keys of a video player pause, seek and step it.\n"
               "\n"
               "Warning: the show flashes hard. --gentle holds its flashes to three a second.\n"
               "\n"
               "The picture is drawn on the CPU, the same on every machine, and shown with OpenGL 3.3\n"
               "where the display offers it: scaled crisp and timed to the screen's refresh. Without\n"
               "it (no GLX, an OpenGL 1.1 driver) the show plays all the same, the picture scaled on\n"
               "the CPU with hard pixel edges and shown as soon as it is ready, gently too (the\n"
               "flash limiter runs on the CPU).\n"
               "\n"
               "Options:\n"
               "  --gentle            the show with its flashes held to three a second, area by area\n"
               "  --window[=WxH]      in a resizable window (" +
           std::to_string(picture_width) + "x" + std::to_string(picture_height) +
           " unless given) instead of full screen\n"
               "  --display N         on screen N: 0 is the first (the default), 1 the second, ...\n"
               "  --from SECONDS      start at that moment, picture and music together (0 to ") +
           end +
           ")\n"
           "  --audio-delay MS    hold the picture back MS milliseconds for sound that reaches you late\n"
           "                      (Bluetooth headphones: about 150 to 250); negative: the picture\n"
           "                      leads; from -" +
           most_delay + " to " + most_delay +
           "\n"
           "  --loop              when the show ends, start it again, each time anew, until Escape\n"
           "  --seed N            seed the show's random generator with N (a whole number) instead of\n"
           "                      the clock: the same seed, the same picture at every moment\n"
           "  -h, --help          show this help and end\n"
           "  -V, --version       print the version and end\n"
           "\n"
           "Keys:\n"
           "  Space, k            pause, or play on: picture and music together\n"
           "  Left, Right         5 seconds back, on\n"
           "  Down, Up            60 seconds back, on\n"
           "  Home                to the start\n"
           "  , .                 paused: a frame back, on\n"
           "  f                   full screen or a window\n"
           "  m                   mute, or sound again\n"
           "  Escape, q           end the show\n"
           "\n"
           "A bad option or value ends the program with status 2 before anything opens.\n";
}

// Reads left to right, so a repeated option's later value wins. --help and --version do not stop
// the reading: a bad word after them still throws.
ShowOptions parse_show_options(const std::vector<std::string>& args) {
    ShowOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only names with two dashes are split, at the first '='; "-h=1" stays whole and is
        // refused as unknown. "--seed=" yields an empty value, which is not the same as none:
        // take() returns it and does not reach for the next word.
        if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const auto flag = [&] {
            if (value) throw UsageError(name + " takes no value");
        };
        // The option's value, from after the '=' or else from the next word, which `i` then steps
        // over. That word is taken even if it begins with a dash, so "--audio-delay -200" works.
        // The reference points into `value` and is good for this pass of the loop only.
        const auto take = [&]() -> const std::string& {
            if (!value) {
                if (i + 1 >= args.size()) throw UsageError(name + " wants a value");
                value = args[++i];
            }
            return *value;
        };
        if (name == "-h" || name == "--help") {
            flag();
            o.help = true;
        } else if (name == "-V" || name == "--version") {
            flag();
            o.version = true;
        } else if (name == "--gentle") {
            flag();
            o.gentle = true;
        } else if (name == "--loop") {
            flag();
            o.loop = true;
        } else if (name == "--seed") {
            const std::string& text = take();
            // Nineteen digits at most reach 9,999,999,999,999,999,999, below the 64-bit limit of
            // about 1.8e19, so std::stoull cannot overflow. Digits only, because it would accept
            // "-1" and wrap it round.
            if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
                throw UsageError("--seed wants a whole number, not " + quoted(text));
            o.seed = std::stoull(text);
        } else if (name == "--window") {
            o.window = true;
            // The value is optional here, so take(), which throws when there is none, does not
            // serve.
            if (!value && i + 1 < args.size() && looks_like_size(args[i + 1])) value = args[++i];
            if (value && !window_size(*value, o))
                throw UsageError("--window wants WIDTHxHEIGHT, each from " + std::to_string(ShowOptions::smallest_window) +
                                 " to " + std::to_string(ShowOptions::largest_window) + ", not " + quoted(*value));
        } else if (name == "--display") {
            const std::string& text = take();
            const auto n = number(text);
            // The range is checked before the cast to int below, which is undefined for a double
            // too large for it. "1.0" passes as screen 1; "1.5" does not.
            if (!n || *n < 0 || *n != std::floor(*n) || *n > 99)
                throw UsageError("--display wants a screen's number (0 is the first), not " + quoted(text));
            o.screen = int(*n);
        } else if (name == "--from") {
            const std::string& text = take();
            const auto s = number(text);
            // The end itself is refused: a start must leave some of the show to play.
            if (!s || *s < 0 || *s >= show_end_s)
                throw UsageError("--from wants seconds from 0 to " + latest_start() + ", not " + quoted(text));
            o.from_s = *s;
        } else if (name == "--audio-delay") {
            const std::string& text = take();
            const std::string most_delay = std::to_string(int(ShowOptions::most_audio_delay_ms));
            const auto ms = number(text);
            if (!ms || std::abs(*ms) > ShowOptions::most_audio_delay_ms)
                throw UsageError("--audio-delay wants milliseconds from -" + most_delay + " to " + most_delay + ", not " +
                                 quoted(text));
            o.audio_delay_ms = *ms;
        } else {
            // Stray words without dashes end here too. The argument is quoted as typed, with any
            // "=value" that was cut from `name`.
            throw UsageError(quoted(args[i]) + " is not an option of lightshow (see lightshow --help)");
        }
    }
    return o;
}

}  // namespace lightshow
