/*
 * Attaches to the parent process's console on the first call and remembers the outcome;
 * can_print() tries that before it looks at the handle, as attaching may be what makes the stream
 * usable.
 */
#include "base/console_windows.h"

#include <windows.h>

#include <cstdio>

namespace lightshow {

namespace {

bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

}  // namespace

bool attach_console() {
    static const bool attached = [] {
        // AttachConsole also fails when the process already has a console, so an existing console
        // window still counts as success.
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return GetConsoleWindow() != nullptr;
        // Output sent elsewhere (lightshow.exe --help > file) stays there.
        if (!valid(GetStdHandle(STD_ERROR_HANDLE))) std::freopen("CONOUT$", "w", stderr);
        if (!valid(GetStdHandle(STD_OUTPUT_HANDLE))) std::freopen("CONOUT$", "w", stdout);
        return true;
    }();
    return attached;
}

bool can_print(unsigned long std_handle) { return attach_console() || valid(GetStdHandle(std_handle)); }

}  // namespace lightshow
