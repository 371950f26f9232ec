#include "base/report.h"

#include "base/console_windows.h"

#include <windows.h>

#include <cstdio>

namespace lightshow {

void report_error(const std::string& line) {
    if (attach_console()) {
        std::fprintf(stderr, "%s\n", line.c_str());
    } else {
        MessageBoxA(nullptr, line.c_str(), "lightshow", MB_OK | MB_ICONERROR);
    }
}

}  // namespace lightshow
