/*
 * Sends errors to stderr with a newline added, requested text to stdout unchanged.
 */
#include "base/report.h"

#include <cstdio>

namespace lightshow {

void report_error(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
void report_text(const std::string& text) { std::fputs(text.c_str(), stdout); }

}  // namespace lightshow
