#include "draw/raster_clip.h"

#include <algorithm>

namespace lightshow::raster {

namespace {

// The point `t` of the way from `from` to `to`, in clip coordinates, and where the clipper's own
// viewport transform puts it.
ClipVertex between(const ClipVertex& from, const ClipVertex& to, float t) {
    const auto lerp = [t](float a, float b) { return a + t * (b - a); };
    const ClipPoint p{lerp(from.clip.x, to.clip.x), lerp(from.clip.y, to.clip.y), lerp(from.clip.z, to.clip.z),
                      lerp(from.clip.w, to.clip.w)};
    return {p, clipper_window_position(p)};
}

// The vertex where the edge from `prev` (distance dp_prev) to `next` (dp) crosses the plane,
// from whichever end lies nearer it.
ClipVertex crossing(const ClipVertex& prev, float dp_prev, const ClipVertex& next, float dp) {
    const float denominator = dp - dp_prev;
    const bool leaving = dp < 0;
    const bool next_nearer = leaving ? -dp < dp_prev : !(-dp_prev < dp);
    return next_nearer ? between(next, prev, dp / denominator) : between(prev, next, -dp_prev / denominator);
}

}  // namespace

int clip_triangle(const ClipVertex (&triangle)[3], unsigned planes, ClipVertex (&polygon)[max_clipped_vertices]) {
    ClipVertex buffers[2][max_clipped_vertices + 1];
    ClipVertex* in = buffers[0];
    ClipVertex* out = buffers[1];
    std::copy(triangle, triangle + 3, in);
    int n = 3;
    for (int plane = 0; plane < clip_planes && n >= 3; ++plane) {
        if (!(planes & (1u << plane))) continue;
        in[n] = in[0];  // the walk closes on its first vertex
        int count = 0;
        float dp_prev = plane_distance(in[0].clip, plane);
        for (int i = 1; i <= n; ++i) {
            const float dp = plane_distance(in[i].clip, plane);
            const bool prev_inside = dp_prev >= 0;
            if (prev_inside) out[count++] = in[i - 1];
            if (prev_inside == (dp < 0)) out[count++] = crossing(in[i - 1], dp_prev, in[i], dp);
            dp_prev = dp;
        }
        std::swap(in, out);
        n = count;
    }
    if (n < 3) return 0;
    std::copy(in, in + n, polygon);
    return n;
}

}  // namespace lightshow::raster
