// The flash limiter's passes over the pixels at every width the CPU runs show the same pictures,
// word for word, holds and all: the gentle show is the same on every machine. And the colour a
// held pixel shows is rounded to the code nearest in sRGB, at the halfway lights exactly.
#include "flashes/flash_limiter.h"
#include "flashes/limiter_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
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

TEST(LimiterLanes, ALightRoundsToTheCodeNearestInSrgb) {
    const WordChannels channels = replicated();
    const auto colours = std::make_unique<FlashLimiter::Colours>(channels);
    using Lanes = PixelLanes<lanes::Float4>;
    struct Channel {
        const char* name;
        const uint8_t* eight_bit;
        int codes, shift;
    };
    const Channel each[] = {{"red", channels.red, 32, 11}, {"green", channels.green, 64, 5}, {"blue", channels.blue, 32, 0}};
    for (int k = 0; k < 3; ++k) {
        const Channel& ch = each[k];
        struct Case {
            float light;
            int code;
        };
        std::vector<Case> cases{{-1.0f, 0}, {0.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {2.0f, ch.codes - 1}};
        for (int q = 0; q < ch.codes; ++q) cases.push_back({linear(ch.eight_bit[q]), q});
        for (int q = 0; q + 1 < ch.codes; ++q) {  // a halfway light goes up; the float below it, down
            const float halfway = float(linear_of((ch.eight_bit[q] + ch.eight_bit[q + 1]) / 2.0 / 255.0));
            cases.push_back({halfway, q + 1});
            cases.push_back({std::nextafter(halfway, 0.0f), q});
        }
        for (const Case& c : cases) {
            lanes::Float4 rgb[3] = {};
            rgb[k] = lanes::splat<lanes::Float4>(c.light);
            const auto words = Lanes::word_of(*colours, rgb);
            for (int lane = 0; lane < 4; ++lane)
                ASSERT_EQ(words[lane], c.code << ch.shift) << ch.name << " light " << c.light << " in lane " << lane << ": code "
                                                           << (words[lane] >> ch.shift) << ", nearest is " << c.code;
        }
    }
}
