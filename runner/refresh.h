// Judging a display's refresh: from the intervals of swaps made with vsync requested, or from
// when a browser's animation frames begin.
#pragma once

#include <array>
#include <cstddef>

namespace lightshow {

// The refresh period in ms when the intervals are steady at 30 to 300 Hz, so that a present can
// be timed to a refresh; 0 when they are not (vsync ignored, an unsteady or odd display).
double steady_refresh_ms(const double* intervals_ms, int count);

// A display's refresh period known only from when its frames begin (a browser's animation
// frames): the median of the last spacings, so that one late frame does not count, clamped to
// 4-50 ms; until there are three, the shortest.
class RefreshTimer {
public:
    double period_after(double now_ms);

    static constexpr double min_ms = 4, max_ms = 50;

private:
    std::array<double, 9> spacing_{};
    size_t count_ = 0;
    double last_ms_ = 0;
};

}  // namespace lightshow
