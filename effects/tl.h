// Rotating line: both ends on a circle that grows 6 pixels per frame (24 late in the show); the
// ends turn while the show's reversal count is below 10. It widens, fades over 67 frames and
// removes itself.
#pragma once

#include "state/typ.h"

#include <cstdint>

namespace lightshow {

class tl final : public typ {
public:
    static tl& Create(Show& show, float x, float y, int32_t red, int32_t green, int32_t blue, float wplus);
    explicit tl(Show& show);  // one random draw: phi1
    void update(Show& show) override;

    // Fields in their declared order; the constructor's random draws follow it.
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float phi1, phi2;
    float rad = 0;
    float alpha = 1;
    float s = 3;
    int32_t xx = 0, yy = 0;
    float wplus = 0;
    uint8_t red = 0, green = 0, blue = 0;
    float w = 1;
};

}  // namespace lightshow
