#include "draw/letterbox.h"

#include <gtest/gtest.h>

using namespace lightshow;

// The 1024x768 picture in windows of common sizes: the largest 4:3 area, centred; y from the bottom.
TEST(Letterbox, ThePictureLiesInTheLargestCentredFourByThreeArea) {
    struct Case {
        int window_w, window_h;
        Letterbox expected;
    };
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768, 1}},
        {2048, 1536, {0, 0, 2048, 1536, 2}},
        {1920, 1080, {240, 0, 1440, 1080, 1.40625}},
        {1600, 900, {200, 0, 1200, 900, 1.171875}},
        {1366, 768, {171, 0, 1024, 768, 1}},
        {3840, 2160, {480, 0, 2880, 2160, 2.8125}},
        {1280, 1024, {0, 32, 1280, 960, 1.25}},
        {800, 600, {0, 0, 800, 600, 0.78125}},
        {1025, 768, {0, 0, 1024, 768, 1}},  // an odd pixel left over stays on the right
    };
    for (const auto& c : cases) {
        const Letterbox got = letterbox(c.window_w, c.window_h, 1024, 768);
        SCOPED_TRACE(std::to_string(c.window_w) + "x" + std::to_string(c.window_h));
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.scale, c.expected.scale);
    }
}
