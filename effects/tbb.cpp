/*
 * Each block draws itself, then steps its scale and alpha towards 1; nothing here removes it from
 * the list.
 */
#include "effects/tbb.h"

#include "effects/fields.h"
#include "state/show.h"

#include <memory>

namespace lightshow {

tbb::tbb(Show& show)
    : grun(static_cast<int32_t>(show.rng.U(255))),
      blau(static_cast<int32_t>(show.rng.U(255))),
      sizex(f32(51 + show.rng.U(10))),
      sizey(f32(38 + show.rng.U(10))),
      minus(f32((1 + show.rng.U(2)) / 1000)) {}

tbb& tbb::Create(Show& show, float x, float y) {
    auto o = std::make_unique<tbb>(show);
    o->x = x;
    o->y = y;
    return show.list.append(std::move(o));
}

void tbb::update(Show& show) {
    Canvas& c = show.canvas;
    c.set_colour(0, grun, blau);
    c.set_scale(scale, scale);
    c.set_alpha(alpha);
    c.set_rotation(0);
    // Named locals fix the order of the draws, dy first; as call arguments their order would be
    // unspecified.
    const double dy = show.rng.U(10);
    const double dx = show.rng.U(10);
    c.fill_rect(x + dx, y + dy, sizex, sizey);
    // With minus 0.002, scale gains 0.0008 a frame and is full after about 1250.
    if (scale < 1.0f) scale = f32(double(scale) + minus / 2.5);
    if (alpha < 1.0f) alpha = f32(double(alpha) + minus / 3.0);
}

}  // namespace lightshow
