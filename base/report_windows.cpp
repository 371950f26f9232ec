/*
 * Picks stdio or a message box for each stream; can_print() has to run before the write, since it
 * may attach a console and reopen the stream.
 */
#include "base/report.h"

#include "base/console_windows.h"

#include <windows.h>

#include <cstdio>

namespace lightshow {

void report_error(const std::string& line) {
    if (can_print(STD_ERROR_HANDLE)) {
        std::fprintf(stderr, "%s\n", line.c_str());
        // A reopened stream may be buffered, so the line is pushed out at once.
        std::fflush(stderr);
    } else {
        MessageBoxA(nullptr, line.c_str(), "lightshow", MB_OK | MB_ICONERROR);
    }
}

void report_text(const std::string& text) {
    if (can_print(STD_OUTPUT_HANDLE)) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    } else {
        MessageBoxA(nullptr, text.c_str(), "lightshow", MB_OK | MB_ICONINFORMATION);
    }
}

}  // namespace lightshow
