// Wall-clock and monotonic time for start-up seeding and pacing.
#pragma once

#include <cstdint>

namespace clock_ms {
uint64_t wall();         // milliseconds since the Unix epoch: differs from run to run
double monotonic();      // milliseconds on a steady clock, sub-millisecond resolution
void sleep_until(double monotonic_ms);
}  // namespace clock_ms
