/*
 * Checks the show's float clock against exact values: its stepping from -200 by repeated calls of
 * advanced, the strict comparison at its end time, and the totals of passes and frames.
 */
#include "state/show_clock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lightshow;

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
        // Each step rounds to a float and the errors add up, so a multiplication would not give
        // these values.
        for (int i = 0; i < c.passes; ++i) z = advanced(z);
        EXPECT_EQ(z, c.zeit) << c.passes << " passes";
    }
    float z = -200.0f;
    int n = 0;
    while (!(z > 0)) z = advanced(z), ++n;
    EXPECT_EQ(n, 13);
    for (n = 0, z = -200.0f; !(z > 12000); z = advanced(z)) ++n;
    EXPECT_EQ(n, 732);
}

TEST(ShowClock, EndTestIsStrictlyGreaterThan) {
    EXPECT_FALSE(past_end(170000.0f));
    EXPECT_TRUE(past_end(std::nextafter(170000.0f, 1e9f)));
}

TEST(ShowClock, TheShowIsTenThousandTwoHundredTwelvePassesOnTwoWhiteFrames) {
    EXPECT_EQ(passes_in_show(), 10212);
    EXPECT_EQ(last_frame, 10213);
    // At 60 frames a second, 10213 frames take 170216.67 ms.
    EXPECT_NEAR(due_ms(last_frame), 170216.67, 0.01);
}
