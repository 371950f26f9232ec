#include "effects/tb.h"

#include "effects/fields.h"
#include "state/show.h"

#include <memory>

namespace lightshow {

namespace {

float random_rotation(Random& rng) {
    const double first = rng.U(5);
    return f32(first - rng.U(5));
}

}  // namespace

tb::tb(Show& show)
    : sizex(f32(25 + show.rng.U(20))),
      sizey(f32(19 + show.rng.U(20))),
      minus(f32((1 + show.rng.U(2)) / 50)),
      rotation(random_rotation(show.rng)) {}

tb& tb::Create(Show& show, float x, float y, int32_t farbe, int32_t xfakt, int32_t yfakt) {
    auto o = std::make_unique<tb>(show);
    o->x = x;
    o->y = y;
    o->farbe = low_byte(farbe);
    o->xfakt = xfakt;
    o->yfakt = yfakt;
    return show.list.append(std::move(o));
}

void tb::update(Show& show) {
    Canvas& c = show.canvas;
    c.set_colour(farbe, farbe, farbe);
    c.set_scale(scale, scale);
    c.set_alpha(alpha);
    c.set_rotation(rotation);
    rotation = f32(double(rotation) + 2);
    c.fill_rect(x, y, sizex, sizey);
    // A divisor of 0 gives an IEEE infinity (or NaN on the centre line): the rectangle leaves the
    // picture after its first frame, the drawing layer drops its non-finite geometry, and it
    // fades and leaves the list on the usual schedule.
    sx = f32((double(x) - 512) / xfakt);
    sy = f32((double(y) - 384) / yfakt);
    x = f32(double(x) + sx);
    y = f32(double(y) + sy);
    scale = f32(double(scale) - minus);
    alpha = f32(double(alpha) - minus);
    if (alpha < 0.01f) show.list.remove(this);
}

}  // namespace lightshow
