#include "capture/capture_options.h"

#include <cstdio>
#include <cstdlib>

namespace lightshow {

namespace {

double seconds(const std::string& flag, const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= 0) || v > 1e6)
        throw std::invalid_argument(flag + " wants seconds, not \"" + text + "\"");
    return v;
}

}  // namespace

std::string capture_usage() {
    char end[16];
    std::snprintf(end, sizeof end, "%.2f", show_end_s);
    return std::string(
               "usage: lightshow-capture [--seed N] [--from S] [--to S] [--scale 2] [--gentle] [--stills T1,T2,...] --output PATH\n"
               "       lightshow-capture [--seed N] [--from S] [--to S] [--gentle] [--input VIDEO|FOLDER] --flashes REPORT.json\n"
               "Renders the show off screen at 60 frames per second of show time and writes it out, or checks its flashes.\n"
               "  --seed N      seed of the random generator (default 20261215): equal seeds, equal frames\n"
               "  --from S      first moment to capture, seconds from the start of the music (default 0)\n"
               "  --to S        end of the capture (default ") +
           end +
           ", the end of the show)\n"
           "  --scale 2     doubles every pixel, without smoothing\n"
           "  --gentle      the gentle show: its flashes held to three a second, as lightshow --gentle\n"
           "  --stills T,.. writes the frame on screen at each moment as PATH/still-TTTTTT.png (milliseconds)\n"
           "  --output PATH the video: an MP4 (H.264 and the track) when ffmpeg is installed, otherwise a\n"
           "                folder of numbered PNG frames and audio.wav\n"
           "  --flashes R   measures the flashes against WCAG 2.3.1 and ITU-R BT.1702 instead: R (JSON), its plot\n"
           "                R.png (flashes per second), and a line for each second that fails\n"
           "  --input V     with --flashes: measures a video, or a folder of PNG frames at 60 a second, through ffmpeg\n";
}

CaptureOptions parse_capture_options(const std::vector<std::string>& args) {
    CaptureOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            o.help = true;
            return o;
        }
        if (flag == "--gentle") {
            o.gentle = true;
            continue;
        }
        if (i + 1 >= args.size()) throw std::invalid_argument(flag + ": unknown option or missing value");
        const std::string& value = args[++i];
        if (flag == "--seed") {
            char* end = nullptr;
            o.seed = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || value[0] == '-')
                throw std::invalid_argument("--seed wants a whole number, not \"" + value + "\"");
        } else if (flag == "--from") {
            o.from = seconds(flag, value);
        } else if (flag == "--to") {
            o.to = seconds(flag, value);
        } else if (flag == "--scale") {
            if (value != "1" && value != "2") throw std::invalid_argument("--scale is 1 or 2");
            o.scale = value[0] - '0';
        } else if (flag == "--stills") {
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
    if (o.output.empty() == o.flashes.empty()) throw std::invalid_argument("either --output PATH or --flashes REPORT is required");
    if (!o.input.empty() && o.flashes.empty()) throw std::invalid_argument("--input goes with --flashes");
    if (!o.flashes.empty() && !o.stills.empty()) throw std::invalid_argument("--stills goes with --output");
    if (o.to <= o.from) throw std::invalid_argument("--to must come after --from");
    return o;
}

}  // namespace lightshow
