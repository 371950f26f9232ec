/*
 * Checks two ways of finding a display's refresh period in milliseconds. steady_refresh_ms judges
 * a finished set of intervals and answers 0 when they are uneven or out of range, while
 * RefreshTimer is fed one time per frame and gives a period from its first call on. Both work by a
 * median, so one late frame among several does not move the timer's answer.
 */
#include "runner/refresh.h"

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
        // The accepted range, 30 to 300 Hz, at its ends.
        {std::vector<double>(10, 1000.0 / 30), 1000.0 / 30},
        {std::vector<double>(10, 1000.0 / 30 + 0.01), 0},
        {std::vector<double>(10, 1000.0 / 300), 1000.0 / 300},
        {std::vector<double>(10, 1000.0 / 300 - 0.01), 0},
        // Steady: every interval less than 1.5 ms from the median.
        {{16, 16, 16, 16, 17.25, 16, 16, 16, 16, 16}, 16},
        {{16, 16, 16, 16, 17.5, 16, 16, 16, 16, 16}, 0},
        {{16, 16, 16, 16, 14.5, 16, 16, 16, 16, 16}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(steady_refresh_ms(c.intervals.data(), int(c.intervals.size())), c.period) << c.intervals[0];
}

TEST(Refresh, ABrowsersRefreshIsTheMedianSpacingOfItsFrames) {
    struct Case {
        const char* name;
        std::vector<double> spacings;
        double period;
    };
    // An even count takes the lower middle value here, 8.3 out of 16.7 and 8.3. Spacings of 400
    // come out as 50, the longest period expected.
    const Case cases[] = {
        {"the first frame: the shortest refresh", {}, RefreshTimer::min_ms},
        {"two spacings: the shorter, so that no frame comes early", {16.7, 8.3}, 8.3},
        {"60 Hz", {16.7, 16.6, 16.7, 16.7, 16.6}, 16.7},
        {"120 Hz with one late frame", {8.3, 8.4, 40, 8.3, 8.3}, 8.3},
        {"a stalled tab", {400, 400, 400}, 50},
    };
    for (const auto& c : cases) {
        RefreshTimer timer;
        double now = 1000, period = timer.period_after(now);
        for (double s : c.spacings) period = timer.period_after(now += s);
        // The times are sums starting at 1000, so the spacings recovered from them carry rounding
        // error and need a tolerance.
        EXPECT_NEAR(period, c.period, 1e-9) << c.name;
    }
}
