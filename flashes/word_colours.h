// The picture's RGB565 words in linear light and back, by table, for the flash limiter.
#pragma once

#include "flashes/flash_limiter.h"

#include <cstdint>

namespace lightshow::flashes {

struct FlashLimiter::Colours {
    float red[32], green[64], blue[32];  // each code's linear light
    uint16_t light16[65536];             // each word's luminance, in 16 bits
    // The linear light halfway (in sRGB) between each code and the next: the nearest code of a
    // light is the number of these below it. And, to find it at once, the number of them below each
    // of `steps` of linear light, a step short: the next few, `rounds` at most, are looked at from there.
    float red_between[31], green_between[63], blue_between[31];
    static constexpr int steps = 4096;
    uint8_t red_below[steps], green_below[steps], blue_below[steps];
    int rounds = 0;

    explicit Colours(const WordChannels& c);
    void of(uint16_t word, float* rgb) const { rgb[0] = red[word >> 11], rgb[1] = green[(word >> 5) & 63], rgb[2] = blue[word & 31]; }
};

}  // namespace lightshow::flashes
