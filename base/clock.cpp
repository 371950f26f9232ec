/*
 * Turns std::chrono readings into plain millisecond numbers; monotonic() and sleep_until() share
 * the steady clock's epoch, so a deadline must be built from a monotonic() reading, not from
 * wall().
 */
#include "base/clock.h"

#include <chrono>
#include <thread>

namespace lightshow {

namespace clock_ms {

uint64_t wall() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

double monotonic() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void sleep_until(double monotonic_ms) {
    using namespace std::chrono;
    const auto when = steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double, std::milli>(monotonic_ms)));
    std::this_thread::sleep_until(when);
}

}  // namespace clock_ms

}  // namespace lightshow
