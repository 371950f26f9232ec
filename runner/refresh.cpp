#include "runner/refresh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lightshow {

namespace {

// The median of `count` values (the upper one of an even count).
double median(const double* values, size_t count) {
    std::vector<double> v(values, values + count);
    std::nth_element(v.begin(), v.begin() + count / 2, v.end());
    return v[count / 2];
}

}  // namespace

double steady_refresh_ms(const double* intervals, int count) {
    if (count < 3) return 0;
    const double period = median(intervals, size_t(count));
    const bool steady = std::all_of(intervals, intervals + count, [&](double d) { return std::abs(d - period) < 1.5; });
    const bool plausible = period >= 1000.0 / 300 && period <= 1000.0 / 30;
    return steady && plausible ? period : 0;
}

double RefreshTimer::period_after(double now_ms) {
    if (last_ms_ > 0) spacing_[count_++ % spacing_.size()] = now_ms - last_ms_;
    last_ms_ = now_ms;
    // Until three spacings are known, the shortest seen: a frame foreseen for too short a refresh
    // comes a little late, one foreseen for too long a refresh would come early.
    const size_t known = std::min(count_, spacing_.size());
    const double period = count_ < 3 ? *std::min_element(spacing_.begin(), spacing_.begin() + known + (known == 0))
                                     : median(spacing_.data(), known);
    return std::clamp(period, min_ms, max_ms);
}

}  // namespace lightshow
