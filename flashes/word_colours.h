// The picture's RGB565 words in linear light and back, by table, for the flash limiter.
#pragma once

#include "flashes/flash_limiter.h"

#include <cstdint>

namespace lightshow::flashes {

struct FlashLimiter::Colours {
    float red[32], green[64], blue[32];  // each code's linear light
    uint16_t light16[65536];             // each word's luminance, in 16 bits
    // The nearest code of a linear light is the number of the lights halfway (in sRGB) between
    // each code and the next that are not above it. Those are found at once by the light's float
    // bits: in cells of the bits above `cell_shift` (a 64th of an octave, finer than the codes come
    // anywhere in 0..1), each holding the codes below the cell and the low bits of the halfway light
    // within it (`no_halfway` where none is), which a light of the same cell is at or above when
    // its low bits are.
    static constexpr int cell_shift = 17, code_shift = cell_shift + 1;
    static constexpr uint32_t low_bits = (1u << cell_shift) - 1, no_halfway = 1u << cell_shift;
    static constexpr int cells = (0x3f800000 >> cell_shift) + 1;  // to 1.0f's
    uint32_t red_cells[cells], green_cells[cells], blue_cells[cells];

    explicit Colours(const WordChannels& c);
    void of(uint16_t word, float* rgb) const { rgb[0] = red[word >> 11], rgb[1] = green[(word >> 5) & 63], rgb[2] = blue[word & 31]; }
};

}  // namespace lightshow::flashes
