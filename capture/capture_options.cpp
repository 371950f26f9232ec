/*
 * Turns the command line's words into a CaptureOptions, and supplies the help and version texts.
 * The parser makes one pass over the arguments, filling the options as it goes and handing moments
 * and frame sizes to two small helpers that check them. Rules that span several options wait until
 * the pass is over, so the order of the options on the command line does not matter to them. Bad
 * input leaves as std::invalid_argument with a message naming the option. capture_video later asks
 * writes_video whether the options mean a video file or a folder of frames.
 */
#include "capture/capture_options.h"

#include "base/size_text.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace lightshow {

namespace {

// The whole text must be one number from 0 to a million: "5s" stops strtod at the s and is
// refused.
double seconds(const std::string& flag, const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod takes an empty text for 0 with nothing left over, so emptiness is tested apart.
    // Written as !(v >= 0), the test refuses NaN too, which v < 0 would let through; the upper
    // bound also stops "inf".
    if (text.empty() || *end != '\0' || !(v >= 0) || v > 1e6)
        throw std::invalid_argument(flag + " wants seconds, not \"" + text + "\"");
    return v;
}

// "WIDTHxHEIGHT", each side even and at most the largest.
void parse_size(const std::string& text, CaptureOptions& o) {
    const auto size = size_from_text(text);
    const auto fits = [](int v) { return v >= 2 && v <= CaptureOptions::largest_side && v % 2 == 0; };
    // The size is looked into only once it is known to have been read, and o is written only after
    // both sides pass: 1920x1081 throws and leaves o as it was.
    if (!size || !fits(size->width) || !fits(size->height))
        throw std::invalid_argument("--size wants WIDTHxHEIGHT in even numbers up to " +
                                    std::to_string(CaptureOptions::largest_side) + ", not \"" + text + "\"");
    o.width = size->width, o.height = size->height;
}

}  // namespace

std::string capture_version() { return std::string("lightshow-capture ") + LIGHTSHOW_VERSION; }

std::string capture_usage() {
    char end[16];
    // Two decimals, as std::to_string would print six.
    std::snprintf(end, sizeof end, "%.2f", show_end_s);
    return std::string(
               "Usage: lightshow-capture [OPTION]... --output PATH\n"
               "  or:  lightshow-capture [OPTION]... --flashes REPORT.json\n"
               "Renders the show off screen at 60 frames per second of show time and writes it out: a\n"
               "video, a folder of its frames, or stills; or measures the flashes of the show or of a video.\n"
               "\n"
               "Warning: the show flashes hard. --gentle holds its flashes to three a second.\n"
               "\n"
               "Options:\n"
               "  --output PATH       the video: an MP4 (H.264 and AAC, as video sites take it) through\n"
               "                      ffmpeg; a PATH without an extension is a folder of numbered PNG\n"
               "                      frames and audio.wav instead, which needs no ffmpeg\n"
               "  --frames            the folder of frames and audio.wav, whatever PATH is called\n"
               "  --archive           lossless: Matroska with FFV1 video and FLAC sound, every frame and\n"
               "                      sample exact (also for a PATH named .mkv)\n"
               "  --stills T1,T2,...  only the frames on screen at those moments, as\n"
               "                      PATH/still-TTTTTT.png (milliseconds)\n"
               "  --seed N            seed of the random generator (default " + std::to_string(reference_seed) + "): equal seeds,\n"
               "                      equal frames\n"
               "  --from S            first moment to capture, seconds from the start of the music (default 0)\n"
               "  --to S              end of the capture (default ") +
           end +
           ", the end of the show)\n"
           "  --scale N           every pixel an exact NxN block, N from 1 to 4 (default 1: " +
           std::to_string(picture_width) + "x" + std::to_string(picture_height) +
           ")\n"
           "  --size WxH          the picture in a frame of that size, kept at 4:3 between black bars,\n"
           "                      scaled as the show scales it into a window: exact blocks at whole\n"
           "                      scales, sharp edges otherwise; each side even, up to " +
           std::to_string(CaptureOptions::largest_side) +
           ". For video\n"
           "                      sites: 1920x1080, 2560x1440, 3840x2160 (the crispest once re-encoded)\n"
           "  --gentle            the gentle show: its flashes held to three a second, as lightshow --gentle\n"
           "  --flashes REPORT    measures the flashes against WCAG 2.3.1 and ITU-R BT.1702 instead:\n"
           "                      REPORT (JSON), its plot REPORT.png (flashes per second), and a line\n"
           "                      for each second that fails\n"
           "  --input VIDEO       with --flashes: measures a video, or a folder of PNG frames at 60 a\n"
           "                      second, through ffmpeg\n"
           "  -h, --help          show this help and end\n"
           "  -V, --version       print the version and end\n"
           "\n"
           "Exit status: 0 done; 1 it could not be done (one line says why; nothing unfinished is left);\n"
           "2 a bad option or value; 3 --flashes found a second over the limit; 128 + N stopped by signal N.\n";
}

// Options that stand alone are dealt with first and go on to the next word; what gets past them is
// taken to need a value.
CaptureOptions parse_capture_options(const std::vector<std::string>& args) {
    CaptureOptions o;
    bool sized = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            // Returns ahead of the closing checks, so --help works without --output; a mistake to
            // the left of it has already thrown.
            o.help = true;
            return o;
        }
        if (flag == "--version" || flag == "-V") {
            o.version = true;
            return o;
        }
        if (flag == "--frames") {
            o.frames = true;
            continue;
        }
        if (flag == "--gentle") {
            o.gentle = true;
            continue;
        }
        if (flag == "--archive") {
            o.archive = true;
            continue;
        }
        // An unknown option in last place ends up here as well, hence the two-sided message; one
        // with a word after it gets as far as the final else.
        if (i + 1 >= args.size()) throw std::invalid_argument(flag + ": unknown option or missing value");
        // Steps i onto the value, so the loop's own ++i lands on the next option.
        const std::string& value = args[++i];
        if (flag == "--scale" || flag == "--size") {
            // Also refuses the same option given twice. The flag is kept because a width and
            // height equal to the defaults would not show that a size was asked for.
            if (sized) throw std::invalid_argument("--scale and --size: choose one");
            sized = true;
        }
        if (flag == "--seed") {
            char* end = nullptr;
            o.seed = std::strtoull(value.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps, making -1 the largest 64-bit number, so the
            // sign is refused here.
            if (value.empty() || *end != '\0' || value[0] == '-')
                throw std::invalid_argument("--seed wants a whole number, not \"" + value + "\"");
        } else if (flag == "--from") {
            o.from = seconds(flag, value);
        } else if (flag == "--to") {
            o.to = seconds(flag, value);
        } else if (flag == "--scale") {
            // Exactly one character, so "2x" and "04" fail, and subtracting '0' below gives the
            // factor: '3' makes both sides three times the picture's.
            if (value.size() != 1 || value[0] < '1' || value[0] > '4') throw std::invalid_argument("--scale is 1, 2, 3 or 4");
            o.width = picture_width * (value[0] - '0'), o.height = picture_height * (value[0] - '0');
        } else if (flag == "--size") {
            parse_size(value, o);
        } else if (flag == "--stills") {
            // With "1,2" the pieces start at 0 and 2, then at becomes 4, past the size of 3. The
            // <= lets an empty last piece through to seconds(), which throws, so "1," and an empty
            // value are refused and stills never stays empty after --stills; capture_stills relies
            // on having at least one moment.
            for (size_t at = 0; at <= value.size();) {
                const size_t comma = std::min(value.find(',', at), value.size());
                o.stills.push_back(seconds(flag, value.substr(at, comma - at)));
                at = comma + 1;
            }
        } else if (flag == "--output") {
            o.output = value;
        } else if (flag == "--flashes") {
            o.flashes = value;
        } else if (flag == "--input") {
            o.input = value;
        } else {
            throw std::invalid_argument(flag + ": unknown option");
        }
    }
    // Equal means both given or neither. An empty value counts as not given.
    if (o.output.empty() == o.flashes.empty()) throw std::invalid_argument("either --output PATH or --flashes REPORT is required");
    if (!o.input.empty() && o.flashes.empty()) throw std::invalid_argument("--input goes with --flashes");
    if (!o.flashes.empty() && (!o.stills.empty() || sized)) throw std::invalid_argument("--stills, --scale and --size go with --output");
    // Settled before the checks below, so that a name ending in .mkv meets the same rules as
    // --archive: with --stills it is refused.
    o.archive = o.archive || o.output.ends_with(".mkv");
    if (o.archive && (o.output.empty() || !o.stills.empty())) throw std::invalid_argument("--archive goes with a video's --output");
    if (o.frames && (o.output.empty() || !o.stills.empty() || o.archive))
        throw std::invalid_argument("--frames goes with --output, without --stills or --archive");
    // Equal moments are refused too, as the end is exclusive and the stretch would be empty.
    if (o.to <= o.from) throw std::invalid_argument("--to must come after --from");
    return o;
}

// An archive is a video even if its name has no extension. Otherwise any extension on the last
// part of the path will do: "show.mp4" is a video, "show" and "out.d/show" are folders.
bool writes_video(const CaptureOptions& o) {
    return !o.output.empty() && o.stills.empty() && !o.frames && (o.archive || std::filesystem::path(o.output).has_extension());
}

}  // namespace lightshow
