#include "timeline/timeline.h"

namespace lightshow {

namespace {

bool between(float zeit, float low, float high) { return zeit > low && zeit < high; }

void burst(Show& show, int32_t farbe, int32_t xfakt, int32_t yfakt) {
    tb_grid(show, farbe, [=] { return std::pair{xfakt, yfakt}; });
}

// Closing fade of the background from black to white; the list is emptied once, at 252.
void closing_fade(Show& show) {
    LoopVars& v = show.loop;
    const auto level = static_cast<int>(v.fade);
    show.canvas.set_clear_colour(level, level, level);
    if (v.fade < 254) v.fade += 1.5f;
    if (v.fade == 252) show.list.remove_all();
}

}  // namespace

void cue_schedule(Show& show) {
    Canvas& c = show.canvas;
    const float z = show.zeit;  // before this pass's advance
    // How far the beat bursts' drift divisors fall short of 50; from b before this pass's ramp.
    const double divcut = (4.0 * show.b) * (4.0 * show.b);
    const auto outward = static_cast<int32_t>(50 - divcut), inward = static_cast<int32_t>(-50 + divcut);

    c.set_clear_colour(255, 255, 255);
    if (between(z, 35900, 39000)) c.set_clear_colour(10, 10, 10);
    if (between(z, 39000, 39017)) burst(show, 0, outward, inward);
    if (between(z, 41900, 44900)) c.set_clear_colour(30, 30, 30);
    if (between(z, 44900, 44917)) burst(show, 0, inward, outward);
    if (between(z, 47900, 50900)) c.set_clear_colour(50, 50, 50);
    if (between(z, 50900, 50917)) burst(show, 0, outward, inward);
    if (between(z, 53900, 56900)) c.set_clear_colour(70, 70, 70);
    if (between(z, 56900, 56917)) burst(show, 0, inward, outward);
    if (between(z, 56900, 60000)) {  // intensity ramp
        if (show.loop.grey < 254) show.loop.grey += 1;
        show.b = static_cast<float>(double(show.b) + 0.02f);
    }
    if (between(z, 12000, 12017)) burst(show, 0, 50, 50);
    if (between(z, 60000, 60017)) burst(show, 255, 50, 50);
    if (z > 60000) {
        c.set_clear_colour(0, 0, 0);
        c.set_blend(Blend::light);
    }
    if (z > 155500) closing_fade(show);
    if (z > 158500) c.set_blend(Blend::alpha);
}

}  // namespace lightshow
