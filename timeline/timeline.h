// The show's timeline: the time-keyed steps of every pass that decide the background and blend
// mode, create effect objects, draw the flicker and, at the end, the credits. Each reads the show
// clock `zeit`.
#pragma once

#include "effects/tb.h"
#include "draw/picture.h"
#include "state/show.h"

#include <cstdint>
#include <utility>

namespace lightshow {

// First step of every pass, with the clock before its advance: background, blend mode, beat
// bursts, intensity ramp, closing fade.
void cue_schedule(Show& show);

// The steps after the clock's advance, in order: orbiting point, emission, motion, opening,
// block grid, mid-show flicker.
void timeline_steps(Show& show);

// The point that circles the screen centre on a swinging spiral, its lines, and the growth of
// the show intensity b and the reversal count.
void place_orbit_point(Show& show);  // ox, oy from angle and radius
void orbit_emission(Show& show);     // the lines of this pass, by the emission table
void orbit_motion(Show& show);       // b, angdiv, angle, radius, reversals

// From 12000 to 53900: lines from a point that lives 51 frames, 11 lines a frame thinning to 1,
// then jumps to a random place.
void burst_point(Show& show);

// The first twelve seconds: two rows of lines travelling in from the bottom and top edges, and,
// in the last 1.4 seconds, a random grey and the flicker of black and white rectangles.
void opening(Show& show);

// Translucent rectangles of random place and size, drawn straight over the frame.
void opening_flicker(Show& show);  // six black-and-white pairs
void midshow_flicker(Show& show);  // now and then one white, more often as b grows

// The two credit lines, drawn over everything once the clock is past 165000.
void draw_credits(Show& show);

// Screen-filling grids of effect objects, created column by column, each column top to bottom.
// The 41 x 41 grid of rotating rectangles, every 25 by 19 pixels. `divisors()` gives each
// rectangle's (xfakt, yfakt), called once per rectangle just before it is made.
template <class Divisors>
void tb_grid(Show& show, int32_t farbe, Divisors divisors) {
    for (int32_t x = 0; x <= picture_width; x += 25)
        for (int32_t y = 0; y <= picture_height; y += 19) {
            const std::pair<int32_t, int32_t> d = divisors();
            tb::Create(show, static_cast<float>(x), static_cast<float>(y), farbe, d.first, d.second);
        }
}
// 441 jittering blocks, every 51 by 38 pixels; they stay until the list is emptied.
void block_grid(Show& show);
// 1681 black rectangles, each with its own random drift divisors from 0 to 49.
void rectangle_grid(Show& show);

}  // namespace lightshow
