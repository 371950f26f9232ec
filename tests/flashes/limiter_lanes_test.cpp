// The flash limiter's passes over the pixels at every width the CPU runs show the same pictures,
// word for word, holds and all: the gentle show is the same on every machine.
#include "flashes/flash_limiter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

using namespace lightshow::flashes;

namespace {

// RGB565 widened by repeating each channel's top bits.
WordChannels replicated() {
    WordChannels c{};
    for (int q = 0; q < 64; ++q) {
        if (q < 32) c.red[q] = c.blue[q] = uint8_t(q << 3 | q >> 2);
        c.green[q] = uint8_t(q << 2 | q >> 4);
    }
    return c;
}

// A checkerboard of 16-pixel cells turning black and white every three frames over a slowly
// moving ramp of colours: it flashes over the limit, so the limiter holds, eases and lets go.
std::vector<uint16_t> frame(int f, int width, int height) {
    std::vector<uint16_t> words(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool cell = ((x / 16 + y / 16) % 2 == 0) && x < width * 3 / 4;
            const bool white = (f / 3) % 2 == 0;
            const int ramp = (x + y + f * 2) % 64;
            words[size_t(y) * width + x] = cell ? (white ? 0xFFFF : 0x0000) : uint16_t((ramp / 2) << 11 | ramp << 5 | (31 - ramp / 2));
        }
    return words;
}

}  // namespace

TEST(LimiterLanes, EveryWidthShowsTheSamePictures) {
    constexpr int width = 256, height = 192, frames = 150;
    const std::vector<int> widths = FlashLimiter::runnable_lane_widths();
    ASSERT_FALSE(widths.empty());
    std::vector<std::vector<uint16_t>> first;  // the narrowest's pictures
    bool held = false;
    for (const int lanes : widths) {
        FlashLimiter limiter(width, height, replicated(), 2);
        limiter.use_lane_width(lanes);
        for (int f = 0; f < frames; ++f) {
            const std::vector<uint16_t> drawn = frame(f, width, height);
            const std::vector<uint16_t>& shown = limiter.limit(drawn.data());
            if (lanes == widths.front()) {
                first.push_back(shown);
                held = held || shown != drawn;
                continue;
            }
            size_t differ = 0;
            for (size_t i = 0; i < shown.size(); ++i) differ += shown[i] != first[size_t(f)][i];
            ASSERT_EQ(differ, 0u) << "frame " << f << ": " << lanes << " lanes show " << differ << " words unlike "
                                  << widths.front() << " lanes";
        }
    }
    EXPECT_TRUE(held) << "the clip never made the limiter hold, so it tests none of its held pixels";
    std::printf("lane widths compared:");
    for (const int lanes : widths) std::printf(" %d", lanes);
    std::printf("\n");
}
