// A triangle that crosses the picture's border cut down to the part inside, as llvmpipe's clipper
// cuts it (there is no guard band): plane by plane in its order, each walk starting from the
// polygon's first vertex, every new vertex worked out from the end of its edge nearer the plane.
// The polygon left is drawn as a fan from its first vertex.
#pragma once

#include "draw/raster_positions.h"

namespace lightshow::raster {

struct ClipVertex {
    ClipPoint clip;
    WindowPoint window;
};

// At most one vertex more for each plane.
inline constexpr int max_clipped_vertices = 3 + clip_planes;

// The polygon of `triangle` inside the planes in `planes` (the triangle's vertices' outcodes
// together), written to `polygon`; returns its number of vertices, below 3 when nothing is left.
int clip_triangle(const ClipVertex (&triangle)[3], unsigned planes, ClipVertex (&polygon)[max_clipped_vertices]);

}  // namespace lightshow::raster
