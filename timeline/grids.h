// Screen-filling grids of effect objects, created column by column, each column top to bottom.
#pragma once

#include "effects/tb.h"
#include "show/show.h"

#include <utility>

// The 41 x 41 grid of rotating rectangles, every 25 by 19 pixels. `divisors()` gives each
// rectangle's (xfakt, yfakt), called once per rectangle just before it is made.
template <class Divisors>
void tb_grid(Show& show, int32_t farbe, Divisors divisors) {
    for (int32_t x = 0; x <= 1024; x += 25)
        for (int32_t y = 0; y <= 768; y += 19) {
            const std::pair<int32_t, int32_t> d = divisors();
            tb::Create(show, static_cast<float>(x), static_cast<float>(y), farbe, d.first, d.second);
        }
}

// 441 jittering blocks, every 51 by 38 pixels; they stay until the list is emptied.
void block_grid(Show& show);

// 1681 black rectangles, each with its own random drift divisors from 0 to 49.
void rectangle_grid(Show& show);
