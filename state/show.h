// The whole state of a show: the globals and the variables of the frame loop, with their first
// values, plus the drawing and random services it runs on. A test creates a fresh one.
#pragma once

#include "base/random.h"
#include "draw/canvas.h"
#include "state/object_list.h"

#include <cstdint>

namespace lightshow {

// Variables of the frame loop. Their constants are 32-bit floats widened to 64 bits.
struct LoopVars {
    int32_t legframes = 0;
    double angdiv = 2.0;
    double grey = 0.0;
    double angle = 1.0;
    double radius = 0.0;
    double radstep = 0.8f;
    double sweepgrey = 200.0;
    int32_t burstx = 512;
    int32_t bursty = 384;
    int32_t burstage = 0;
    double sweepy = 0.0;
    double fade = 0.0;
    double ox = 0.0, oy = 0.0;  // the orbiting point, recomputed every pass before it is read
};

struct Show {
    Show(Canvas& c, Random& r) : canvas(c), rng(r) {}

    Canvas& canvas;
    Random& rng;
    ObjectList list;
    float zeit = -200.0f;  // show clock, milliseconds
    float b = 0.1f;        // show intensity
    int32_t counter = 0;   // reversals of the orbiting point
    LoopVars loop;
};

}  // namespace lightshow
