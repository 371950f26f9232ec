#include "platform/pacer.h"

#include <algorithm>
#include <cmath>
#include <vector>

void Pacer::presented(double now) {
    const double late_by = now - due_;
    if (late_by > period / 4) {
        due_ = now + period;  // late: the show falls behind, it does not rush to catch up
    } else if (vsync_ && late_by > -period / 4) {
        due_ = now + period;  // on a refresh: follow the display's own clock
    } else {
        due_ += period;       // on time, or a swap that did not wait for the refresh
    }
}

RefreshEstimate judge_refresh(const double* intervals, int count) {
    if (count < 3) return {};
    std::vector<double> v(intervals, intervals + count);
    std::nth_element(v.begin(), v.begin() + count / 2, v.end());
    const double median = v[count / 2];
    const bool steady = std::all_of(intervals, intervals + count, [&](double d) { return std::abs(d - median) < 1.5; });
    const bool at_60 = std::abs(median - 1000.0 / 60.0) < 0.6;  // 58 to 62 Hz
    return {steady && at_60, median};
}
