// The global drawing state, as plain data.
#pragma once

#include "draw/canvas.h"

#include <cstdint>

namespace lightshow {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct DrawState {
    Rgb colour{255, 255, 255};
    uint8_t alpha = 255;  // int(alpha * 255) of the clamped alpha
    Blend blend = Blend::alpha;
    double rotation = 0;  // degrees
    double cos_r = 1, sin_r = 0;
    double sx = 1, sy = 1;
    double line_width = 1;
    Rgb clear_colour{0, 0, 0};
};

uint8_t clamp_channel(int v);
uint8_t alpha_byte(double alpha);

}  // namespace lightshow
