// Where the GL renderer's vertices land, step by step as llvmpipe places them: the vertex
// shader's clip coordinates, the viewport transform, and the snap to the rasterizer's grid of
// 1/256 pixel. Window coordinates are GL's: origin bottom left, y up.
#pragma once

#include "draw/batch.h"

#include <cstdint>

namespace lightshow::raster {

inline constexpr int subpixel_bits = 8;
inline constexpr int32_t subpixel_one = 1 << subpixel_bits;

struct ClipPoint {
    float x, y, z, w;
};

struct WindowPoint {
    float x, y;
};

// A position on the rasterizer's grid; pixel (i, j) samples at (i, j) * subpixel_one.
struct GridPoint {
    int32_t x, y;
};

// The vertex shader: target pixels (origin top left) into clip coordinates.
ClipPoint clip_position(const Vertex& v);

// The clipper's outcodes, one bit for each side of the view volume it clips against, in the
// order it takes them: x <= w, x >= -w, y <= w, y >= -w.
inline constexpr int clip_planes = 4;
unsigned outside_planes(const ClipPoint& p);
// The plane's distance as the clipper works it out: >= 0 inside.
float plane_distance(const ClipPoint& p, int plane);

// The viewport transform of a vertex from the vertex shader: one fused multiply-add, as the
// compiled shader does it on a CPU that has FMA.
WindowPoint shader_window_position(const ClipPoint& p);
// The viewport transform of a vertex the clipper made: a multiply and an add, rounded apart.
WindowPoint clipper_window_position(const ClipPoint& p);

// Snapped to the grid: (x - 0.5) * 256 rounded to nearest, ties to even.
GridPoint snap(const WindowPoint& p);

}  // namespace lightshow::raster
