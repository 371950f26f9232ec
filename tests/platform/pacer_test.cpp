#include "platform/pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Runs `frames` presents through a simulated display and returns the times they reached the screen.
struct Sim {
    bool vsync = false;
    double refresh_ms = 1000.0 / 60;  // vblank spacing when the swap waits for it
    bool swap_waits = true;           // false: vsync ignored, minimised window
    double work_ms = 3;               // the pass's own time
    double oversleep_ms = 0.08;
    std::vector<double> extra_work;   // per frame, added to work_ms

    std::vector<double> run(int frames) const {
        Pacer pacer(vsync, 0);
        std::vector<double> shown;
        double t = 0;
        for (int i = 0; i < frames; ++i) {
            t += work_ms + (i < int(extra_work.size()) ? extra_work[i] : 0);
            if (t < pacer.earliest_swap()) t = pacer.earliest_swap() + oversleep_ms;
            if (vsync && swap_waits) t = std::ceil(t / refresh_ms) * refresh_ms;
            shown.push_back(t);
            pacer.presented(t);
        }
        return shown;
    }
};

}  // namespace

TEST(Pacer, TimerKeepsSixtyPerSecondWithoutDrift) {
    const auto shown = Sim{}.run(10212);
    EXPECT_NEAR(shown.back() - shown[1], 10210 * Pacer::period, 1.0);  // within 1 ms over the show
}

TEST(Pacer, ALatePresentIsNotCaughtUp) {
    Sim sim;
    sim.extra_work.assign(100, 0);
    sim.extra_work[50] = 30;  // one pass takes 30 ms longer
    const auto shown = sim.run(100);
    for (int i = 52; i < 100; ++i) EXPECT_NEAR(shown[i] - shown[i - 1], Pacer::period, 0.2) << i;
    EXPECT_NEAR(shown[50] - shown[49], sim.work_ms + 30, 0.2);  // shown as soon as it is ready
}

TEST(Pacer, VsyncFollowsTheDisplayAndDropsNoFrame) {
    for (double hz : {59.94, 60.0, 60.05}) {
        Sim sim;
        sim.vsync = true;
        sim.refresh_ms = 1000.0 / hz;
        const auto shown = sim.run(3000);
        for (size_t i = 1; i < shown.size(); ++i)
            ASSERT_NEAR(shown[i] - shown[i - 1], sim.refresh_ms, 0.01) << hz << " Hz, frame " << i;
    }
}

TEST(Pacer, SwapsThatReturnEarlyNeverRunAhead) {
    Sim sim;
    sim.vsync = true;
    sim.swap_waits = false;
    const auto shown = sim.run(600);
    EXPECT_NEAR(shown.back() - shown[1], 598 * Pacer::period, 1.0);
}

TEST(Pacer, OnlyASteadySixtyHertzRefreshIsTrusted) {
    struct Case {
        std::vector<double> intervals;
        bool trusted;
    };
    const Case cases[] = {
        {{16.7, 16.6, 16.7, 16.6, 16.7, 16.7, 16.6, 16.7, 16.6, 16.7}, true},
        {{16.68, 16.69, 16.68, 16.68, 16.69, 16.68, 16.68, 16.69, 16.68, 16.68}, true},  // 59.94 Hz
        {{8.3, 8.4, 8.3, 8.4, 8.3, 8.4, 8.3, 8.4, 8.3, 8.4}, false},                    // 120 Hz
        {{6.9, 6.9, 7.0, 6.9, 6.9, 7.0, 6.9, 6.9, 7.0, 6.9}, false},                    // 144 Hz
        {{13.3, 13.4, 13.3, 13.3, 13.4, 13.3, 13.3, 13.4, 13.3, 13.3}, false},          // 75 Hz
        {{16.7, 33.3, 16.7, 16.6, 33.4, 16.7, 16.6, 16.7, 16.6, 16.7}, false},          // unsteady
        {{0.2, 0.1, 0.1}, false},                                                       // no vsync
    };
    for (const auto& c : cases)
        EXPECT_EQ(judge_refresh(c.intervals.data(), int(c.intervals.size())).reliable_60hz, c.trusted)
            << c.intervals[0];
}
