/*
 * Turns the command line into CaptureOptions in one pass over flag and value pairs, throwing at
 * the first bad one. Checks that need the final values wait until the whole line is read, so
 * options may come in any order. A repeated flag overrides the earlier one, except --stills, which
 * accumulates.
 */
#include "show/capture_options.h"

#include <cstdlib>

namespace {

double seconds(const std::string& flag, const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Written as !(v >= 0) so that NaN, which strtod accepts, is refused along with negatives; the
    // end check refuses trailing text such as "5s".
    if (text.empty() || *end != '\0' || !(v >= 0) || v > 1e6)
        throw std::invalid_argument(flag + " wants seconds, not \"" + text + "\"");
    return v;
}

}  // namespace

CaptureOptions parse_capture_options(const std::vector<std::string>& args) {
    CaptureOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            o.help = true;
            return o;
        }
        if (i + 1 >= args.size()) throw std::invalid_argument(flag + ": unknown option or missing value");
        const std::string& value = args[++i];
        if (flag == "--seed") {
            char* end = nullptr;
            o.seed = std::strtoull(value.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps the number, so a leading one is refused
            // here.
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
            // The <= gives a trailing comma an empty last item, which seconds() refuses: "1,"
            // yields "1", then "" at position 2.
            for (size_t at = 0; at <= value.size();) {
                const size_t comma = std::min(value.find(',', at), value.size());
                o.stills.push_back(seconds(flag, value.substr(at, comma - at)));
                at = comma + 1;
            }
        } else if (flag == "--output") {
            o.output = value;
        } else {
            throw std::invalid_argument(flag + ": unknown option");
        }
    }
    if (o.output.empty()) throw std::invalid_argument("--output PATH is required");
    if (o.to <= o.from) throw std::invalid_argument("--to must come after --from");
    return o;
}
