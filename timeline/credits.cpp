/*
 * Draws two text lines late in the show, first setting alpha, scale, colour and rotation so none
 * carries over from earlier drawing.
 */
#include "timeline/timeline.h"

#include "state/show.h"

namespace lightshow {

void draw_credits(Show& show) {
    if (!(show.zeit > 165000)) return;
    Canvas& c = show.canvas;
    c.set_alpha(1.0);
    c.set_scale(2.0, 2.0);
    c.set_colour(0, 0, 0);
    c.set_rotation(0.0);
    c.text("  MUSIC: 'RERA' BY K7S", 306, 228);
    c.text("PROGRAM: JEX", 306, 304);
}

}  // namespace lightshow
