// Time: the wall clock for the random seed, a steady clock for pacing.
#pragma once

#include <cstdint>

namespace lightshow {

namespace clock_ms {
uint64_t wall();         // milliseconds since the Unix epoch: differs from run to run
double monotonic();      // milliseconds on a steady clock, sub-millisecond resolution
void sleep_until(double monotonic_ms);
}  // namespace clock_ms

// The steady clock as the show's pacing sees it; tests put a simulated one in its place.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now_ms() = 0;
    virtual void sleep_until(double ms) = 0;
};

class SteadyClock final : public Clock {
public:
    double now_ms() override { return clock_ms::monotonic(); }
    void sleep_until(double ms) override { clock_ms::sleep_until(ms); }
};

}  // namespace lightshow
