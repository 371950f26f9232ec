/*
 * Each call creates one line at a random x in each of two rows that move in from opposite edges.
 */
#include "timeline/timeline.h"

#include "effects/tl.h"
#include "state/show.h"

namespace lightshow {

namespace {

void sweep_line(Show& show, double y, int32_t grey) {
    const auto x = static_cast<float>(show.rng.U(picture_width));
    tl::Create(show, x, static_cast<float>(y), grey, grey, grey, 0.0f);
}

}  // namespace

void opening(Show& show) {
    LoopVars& v = show.loop;
    // From here the grey is redrawn on every call, so the slow fade below no longer adds up.
    if (show.zeit > 10600) {
        v.sweepgrey = show.rng.U(255);
        opening_flicker(show);
    }
    const auto grey = static_cast<int32_t>(v.sweepgrey);
    sweep_line(show, picture_height - v.sweepy, grey);  // bottom row
    sweep_line(show, v.sweepy, grey);        // top row
    v.sweepgrey -= 0.1f;
    // Advanced after use; 100 calls bring each row about 60 pixels in.
    v.sweepy += 0.6f;
}

}  // namespace lightshow
