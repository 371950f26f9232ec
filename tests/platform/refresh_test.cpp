/*
 * Feeds lists of measured frame intervals in milliseconds to steady_refresh_ms and checks the
 * period it settles on, or 0 where the intervals are too uneven, too long or too short to time
 * presents by.
 */
#include "platform/refresh.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lightshow;

TEST(Refresh, OnlyASteadyRefreshTimesThePresents) {
    struct Case {
        std::vector<double> intervals;
        double period;  // 0: not trusted
    };
    const Case cases[] = {
        {{16.7, 16.6, 16.7, 16.6, 16.7, 16.7, 16.6, 16.7, 16.6, 16.7}, 16.7},
        {{16.68, 16.69, 16.68, 16.68, 16.69, 16.68, 16.68, 16.69, 16.68, 16.68}, 16.68},  // 59.94 Hz
        {{8.3, 8.4, 8.3, 8.4, 8.3, 8.4, 8.3, 8.4, 8.3, 8.4}, 8.4},                        // 120 Hz
        {{6.9, 6.9, 7.0, 6.9, 6.9, 7.0, 6.9, 6.9, 7.0, 6.9}, 6.9},                        // 144 Hz
        {{13.3, 13.4, 13.3, 13.3, 13.4, 13.3, 13.3, 13.4, 13.3, 13.3}, 13.3},              // 75 Hz
        {{16.7, 33.3, 16.7, 16.6, 33.4, 16.7, 16.6, 16.7, 16.6, 16.7}, 0},                 // unsteady
        {{50, 50, 50, 50, 50, 50, 50, 50, 50, 50}, 0},                                     // 20 Hz: not a refresh
        {{0.2, 0.1, 0.1}, 0},                                                              // no vsync
    };
    // Compared exactly, because a trusted period is one of the measured intervals and no average:
    // five of 8.3 and five of 8.4 give 8.4.
    for (const auto& c : cases)
        EXPECT_EQ(steady_refresh_ms(c.intervals.data(), int(c.intervals.size())), c.period) << c.intervals[0];
}
