#include "base/signals.h"

#include "base/console_windows.h"

#include <windows.h>

#include <csignal>

namespace lightshow {

namespace {

volatile LONG stop_signal = 0;

// Ctrl-C and Ctrl-Break end the show as SIGINT does on Linux; closing the console, logging off
// or shutting down as SIGTERM does. Windows ends the process as soon as the handler returns from
// a close, so it waits a moment for the show's last pass.
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        InterlockedExchange(&stop_signal, SIGINT);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        InterlockedExchange(&stop_signal, SIGTERM);
        Sleep(2000);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

StopSignals::StopSignals() {
    stop_signal = 0;
    attach_console();
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

StopSignals::~StopSignals() { SetConsoleCtrlHandler(on_console_event, FALSE); }

int StopSignals::received() { return static_cast<int>(stop_signal); }

}  // namespace lightshow
