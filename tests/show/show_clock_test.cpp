/*
 * Pins down the show's clock and the way its frame loop stops. The clock is a 32-bit float
 * advanced by repeated addition, so the expected values include its accumulated rounding and are
 * compared exactly. The loop test runs a real Show against a fake screen that counts presents and
 * reports Escape.
 */
#include "show/frame_loop.h"
#include "show/show_clock.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Counts presents; presses Escape on the given present.
struct FakeScreen final : Screen {
    int presents = 0;
    // The count starts at 0, so -1 matches no present and Escape is never reported.
    int escape_on = -1, escape_presses = 1;
    void present() override { ++presents; }
    int escape_hits() override { return presents == escape_on ? escape_presses : 0; }
};

}  // namespace

TEST(ShowClock, AdvancesInThirtyTwoBitSteps) {
    struct Case {
        int passes;
        float zeit;
    };
    const Case cases[] = {{0, -200.0f},          {1, -183.33340454101562f}, {2, -166.66680908203125f},
                          {13, 16.665760040283203f}, {732, 12000.0078125f},      {9912, 165002.375f},
                          {10212, 170003.9375f}};
    for (const auto& c : cases) {
        float z = -200.0f;
        for (int i = 0; i < c.passes; ++i) z = advanced(z);
        EXPECT_EQ(z, c.zeit) << c.passes << " passes";
    }
    float z = -200.0f;
    int n = 0;
    while (!(z > 0)) z = advanced(z), ++n;
    // Twelve steps end just below zero, at about -0.0008, so it takes a thirteenth to pass it.
    EXPECT_EQ(n, 13);
    for (n = 0, z = -200.0f; !(z > 12000); z = advanced(z)) ++n;
    EXPECT_EQ(n, 732);
}

TEST(ShowClock, EndTestIsStrictlyGreaterThan) {
    EXPECT_FALSE(past_end(170000.0f));
    // nextafter gives the very next float above 170000, the smallest value that must end the show.
    EXPECT_TRUE(past_end(std::nextafter(170000.0f, 1e9f)));
}

TEST(FrameLoop, EscapeEndsAfterTheCurrentPassIsPresented) {
    // Several presses reported at once must act like one.
    for (int presses : {1, 3}) {
        RecordingCanvas canvas;
        Pcg32 rng(1);
        Show show(canvas, rng);
        FakeScreen screen;
        screen.escape_on = 5;
        screen.escape_presses = presses;
        run_frame_loop(show, screen);
        EXPECT_EQ(screen.presents, 5);
    }
}
