#include "timeline/timeline.h"

#include "state/show.h"

namespace lightshow {

namespace {

// Size picture_width/s by picture_height/s with s from 0 to 9. A draw of s = 0 has no size: it makes no rectangle,
// though its colour and position are still drawn so the random sequence runs as for any other.
void random_rect(Show& show, int grey) {
    const auto s = static_cast<int32_t>(show.rng.U(10));
    show.canvas.set_colour(grey, grey, grey);
    const double x = show.rng.U(picture_width);
    const double y = show.rng.U(picture_height);
    if (s != 0) show.canvas.fill_rect(x, y, picture_width / s, picture_height / s);
}

}  // namespace

void opening_flicker(Show& show) {
    show.canvas.set_alpha(0.2f);
    for (int pair = 0; pair < 6; ++pair) {
        random_rect(show, 0);
        random_rect(show, 255);
    }
}

void midshow_flicker(Show& show) {
    if (show.rng.U(50) < 5.0 * show.b) {
        show.canvas.set_alpha(0.2f);
        random_rect(show, 255);
    }
}

}  // namespace lightshow
