/*
 * Moves a point around the screen centre and creates lines at it. The position is derived from
 * angle and radius, emission reads that position, and motion then advances the angle and radius
 * for the next pass. The intensity b ties them together, setting both the number of lines and the
 * turning speed.
 */
#include "timeline/timeline.h"

#include "base/trig.h"
#include "effects/tl.h"
#include "state/show.h"

namespace lightshow {

void place_orbit_point(Show& show) {
    LoopVars& v = show.loop;
    v.ox = cos_deg(v.angle) * v.radius + 512;
    v.oy = sin_deg(v.angle) * v.radius + 384;
}

void orbit_emission(Show& show) {
    const float z = show.zeit;
    const LoopVars& v = show.loop;
    const float b = show.b;
    const int lines = static_cast<int>(b) + 1;
    const auto x = static_cast<float>(v.ox), y = static_cast<float>(v.oy);
    const auto grey = static_cast<int32_t>(v.grey);
    // This branch comes first because its time range overlaps the closing one: after 158700 the
    // black lines start only once fade has reached 254.
    if (z > 60000 && v.fade < 254) {  // late colour
        for (int i = 0; i < lines; ++i) {
            const auto r = static_cast<int32_t>(show.rng.U(255));
            const auto g = static_cast<int32_t>(show.rng.U(255));
            const auto bl = static_cast<int32_t>(show.rng.U(255));
            tl::Create(show, x, y, r, g, bl, 0.03f);
        }
    } else if (z > 158700 && z < 161000) {  // closing black: the fade is through by then
        for (int i = 0; i < lines; ++i) tl::Create(show, x, y, 0, 0, 0, 0.05f);
    } else if (z > 56900 && z <= 60000) {  // grey ramp
        for (int i = 0; i < lines; ++i) tl::Create(show, x, y, grey, grey, grey, static_cast<float>(b / 40.0));
    } else if (z > 53900 && z <= 56900) {  // grey
        for (int i = 0; i < lines; ++i) tl::Create(show, x, y, grey, grey, grey, 0.03f);
    }
}

void orbit_motion(Show& show) {
    LoopVars& v = show.loop;
    if (show.b < 12) show.b = static_cast<float>(double(show.b) * 1.001f);
    // A smaller divisor means a larger angle step, so the point keeps speeding up after b has
    // stopped growing here.
    if (show.b > 12 && v.angdiv > 0.8f) v.angdiv -= 0.003f;
    v.angle += show.b / v.angdiv;
    v.radius += v.radstep;
    v.legframes += 1;
    const int32_t limit = show.counter < 8 ? 627 : 720;
    // The test is strict, so a leg lasts 628 passes while counter is below 8 and 721 after that.
    if (v.legframes > limit) {
        v.legframes = 0;
        show.counter += 1;
        v.radstep = -v.radstep;
    }
}

}  // namespace lightshow
