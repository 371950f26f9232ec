/*
 * Stores the latest stop signal in a flag for received() to poll; the flag and the saved handlers
 * are shared by the whole process, so lifetimes of two StopSignals must not overlap.
 */
#include "base/signals.h"

#include <csignal>

namespace lightshow {

namespace {

// A type that a signal handler may portably write.
volatile std::sig_atomic_t stop_signal = 0;
constexpr int handled[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3];

extern "C" void on_stop_signal(int sig) { stop_signal = sig; }

}  // namespace

StopSignals::StopSignals() {
    stop_signal = 0;
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(handled[i], &sa, &previous[i]);
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 3; ++i) sigaction(handled[i], &previous[i], nullptr);
}

int StopSignals::received() { return stop_signal; }

}  // namespace lightshow
