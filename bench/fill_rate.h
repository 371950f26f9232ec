// The renderer's fill rate with the show's own blend: whole-screen translucent rectangles blended
// into the 16-bit target, the floor under any pass that blends many pixels. draw_bench reports it;
// show_render_bench sets each heavy pass's pixels against it.
#pragma once

#include "draw/batch.h"
#include "draw/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>

namespace lightshow::bench {

inline constexpr int fill_layers = 16;
inline constexpr double fill_pixels = fill_layers * 1024.0 * 768.0;

// A frame of `fill_layers` translucent rectangles, each over the whole target.
inline void fill_frame(Batch& b) {
    b.start_frame();
    b.set_blend(Blend::alpha);
    b.set_colour(40, 90, 200);
    b.set_alpha(0.5);
    for (int i = 0; i < fill_layers; ++i) b.fill_rect(0, 0, 1024, 768);
}

// Pixels blended per millisecond: the best of `frames` frames, each submitted and finished.
inline double blended_pixels_per_ms(GlRenderer& renderer, int frames = 10) {
    Batch b;
    double best_ms = 1e9;
    for (int i = 0; i < frames; ++i) {
        fill_frame(b);
        const auto start = std::chrono::steady_clock::now();
        renderer.submit(b);
        glFinish();
        best_ms = std::min(best_ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return fill_pixels / best_ms;
}

}  // namespace lightshow::bench
