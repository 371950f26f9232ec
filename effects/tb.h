// Rotating rectangle: a grey rectangle that turns 2 degrees per frame, drifts from or toward the
// screen centre, shrinks and fades, and removes itself once faded (17 to 50 frames).
#pragma once

#include "state/typ.h"

#include <cstdint>

namespace lightshow {

class tb final : public typ {
public:
    static tb& Create(Show& show, float x, float y, int32_t farbe, int32_t xfakt, int32_t yfakt);
    explicit tb(Show& show);  // the five random draws: sizex, sizey, minus, rotation (two)
    void update(Show& show) override;

    // Fields in their declared order; the constructor's random draws follow it.
    float x = 0, y = 0;
    float sizex, sizey;
    float scale = 1, alpha = 1;
    uint8_t farbe = 0;
    float minus;
    float sx = 0, sy = 0;
    float rotation;
    int32_t xfakt = 0, yfakt = 0;
};

}  // namespace lightshow
