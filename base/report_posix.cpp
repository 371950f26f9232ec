#include "base/report.h"

#include <cstdio>

namespace lightshow {

void report_error(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace lightshow
