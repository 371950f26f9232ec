#include "base/console_windows.h"

#include <windows.h>

#include <cstdio>

namespace lightshow {

bool attach_console() {
    static const bool attached = [] {
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return GetConsoleWindow() != nullptr;
        std::freopen("CONOUT$", "w", stderr);
        // Output sent elsewhere (lightshow.exe --help > file) stays there.
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (out == nullptr || out == INVALID_HANDLE_VALUE) std::freopen("CONOUT$", "w", stdout);
        return true;
    }();
    return attached;
}

}  // namespace lightshow
