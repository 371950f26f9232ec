/*
 * Takes the median swap interval as the refresh period, and accepts it only if every interval lies
 * within 1.5 ms of it.
 */
#include "platform/refresh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lightshow {

double steady_refresh_ms(const double* intervals, int count) {
    if (count < 3) return 0;
    std::vector<double> v(intervals, intervals + count);
    std::nth_element(v.begin(), v.begin() + count / 2, v.end());
    // For four intervals this is the third smallest.
    const double median = v[count / 2];
    const bool steady = std::all_of(intervals, intervals + count, [&](double d) { return std::abs(d - median) < 1.5; });
    const bool plausible = median >= 1000.0 / 300 && median <= 1000.0 / 30;
    return steady && plausible ? median : 0;
}

}  // namespace lightshow
