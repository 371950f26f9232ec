#include "base/console_windows.h"

#include <windows.h>

#include <cstdio>

namespace lightshow {

bool attach_console() {
    static const bool attached = [] {
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return GetConsoleWindow() != nullptr;
        std::freopen("CONOUT$", "w", stderr);
        return true;
    }();
    return attached;
}

}  // namespace lightshow
