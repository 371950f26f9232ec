/*
 * Each line is drawn from its current state, then grown and faded for the next frame, so it starts
 * as a point of width 1. Its angles follow the show's shared counter, and its radius the show's
 * time.
 */
#include "effects/tl.h"

#include "base/trig.h"
#include "effects/fields.h"
#include "state/show.h"

#include <memory>

namespace lightshow {

tl::tl(Show& show) : phi1(f32(show.rng.U(360))), phi2(f32(double(phi1) - 100)) {}

tl& tl::Create(Show& show, float x, float y, int32_t r, int32_t g, int32_t b, float wplus) {
    auto o = std::make_unique<tl>(show);
    // The centre drops its fraction: 100.7 becomes 100.
    o->xx = static_cast<int32_t>(x);
    o->yy = static_cast<int32_t>(y);
    o->red = low_byte(r);
    o->green = low_byte(g);
    o->blue = low_byte(b);
    o->wplus = wplus;
    return show.list.append(std::move(o));
}

void tl::update(Show& show) {
    Canvas& c = show.canvas;
    c.set_colour(red, green, blue);
    c.set_rotation(0);
    c.set_alpha(alpha);
    c.set_line_width(w);
    c.set_scale(1, 1);
    w = f32(double(w) + wplus);
    // The first end turns 3 degrees a frame and the second 9, so their 100 degree gap widens by 6;
    // at counts 8 and 9 only the first turns.
    if (show.counter < 8) {
        phi1 = f32(double(phi1) - s);
        phi2 = f32(double(phi2) - double(s) * 3);
    } else if (show.counter < 10) {
        phi1 = f32(double(phi1) - s);
    }
    if (c.drawing()) {  // the ends matter to the picture only
        x1 = f32(cos_deg(phi1) * rad + xx);
        y1 = f32(sin_deg(phi1) * rad + yy);
        x2 = f32(cos_deg(phi2) * rad + xx);
        y2 = f32(sin_deg(phi2) * rad + yy);
        c.line(x1, y1, x2, y2);
    }
    rad = f32(double(rad) + double(s) * 2);
    if (show.zeit > 158500.0f) rad = f32(double(rad) + double(s) * 6);
    alpha = f32(double(alpha) - 0.015f);
    if (alpha < 0.01f) show.list.remove(this);
}

}  // namespace lightshow
