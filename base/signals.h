// SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl-C, Ctrl-Break, closing the console) end the show
// after the pass in flight, with status 128 + signal.
// (SDL would turn them into a quit request, which the show refuses, so Ctrl-C or kill would not stop it.)
#pragma once

namespace lightshow {

class StopSignals {
public:
    StopSignals();   // installs the handlers
    ~StopSignals();  // restores the previous ones
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static int received();  // the signal number, or 0
};

}  // namespace lightshow
