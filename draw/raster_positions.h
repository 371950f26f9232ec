// Where the GL renderer's vertices land, step by step as llvmpipe places them: the vertex
// shader's clip coordinates, the viewport transform, and the snap to the rasterizer's grid of
// 1/256 pixel. Window coordinates are GL's: origin bottom left, y up.
#pragma once

#include "draw/batch.h"
#include "draw/picture.h"

#include <cmath>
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

inline constexpr float half_width = picture_width / 2, half_height = picture_height / 2;

// The vertex shader: target pixels (origin top left) into clip coordinates.
inline ClipPoint clip_position(const Vertex& v) {
    // As the shader writes it: pos.x / 512.0 - 1.0, 1.0 - pos.y / 384.0 (each step rounded).
    return {v.x / half_width - 1.0f, 1.0f - v.y / half_height, 0.0f, 1.0f};
}

// The clipper's outcodes, one bit for each side of the view volume it clips against, in the
// order it takes them: x <= w, x >= -w, y <= w, y >= -w.
inline constexpr int clip_planes = 4;
// The clipper's planes as dot products with (x, y, z, w), in its order.
inline constexpr float planes[clip_planes][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, -1, 0, 1}, {0, 1, 0, 1}};

// The plane's distance as the clipper works it out: >= 0 inside.
inline float plane_distance(const ClipPoint& p, int plane) {
    const float* k = planes[plane];
    return p.x * k[0] + p.y * k[1] + p.z * k[2] + p.w * k[3];
}

inline unsigned outside_planes(const ClipPoint& p) {
    unsigned mask = 0;
    for (int plane = 0; plane < clip_planes; ++plane)
        if (plane_distance(p, plane) < 0) mask |= 1u << plane;
    return mask;
}

// The viewport transform of a vertex from the vertex shader: one fused multiply-add, as the
// compiled shader does it on a CPU that has FMA.
inline WindowPoint shader_window_position(const ClipPoint& p) {
    const float inverse_w = 1.0f / p.w;
    return {std::fma(p.x * inverse_w, half_width, half_width), std::fma(p.y * inverse_w, half_height, half_height)};
}
// The viewport transform of a vertex the clipper made: a multiply and an add, rounded apart.
WindowPoint clipper_window_position(const ClipPoint& p);

// Rounded to the nearest whole, ties to even, as lrint rounds: below 2^22, adding 1.5 * 2^23
// leaves no bits below the whole, so the addition itself rounds (a call to lrint costs more).
inline int32_t rounded(float v) {
    constexpr float whole_only = 12582912.0f, within = 4194304.0f;
    return std::fabs(v) < within ? static_cast<int32_t>((v + whole_only) - whole_only) : static_cast<int32_t>(std::lrint(v));
}

// Snapped to the grid: (x - 0.5) * 256 rounded to nearest, ties to even.
inline GridPoint snap(const WindowPoint& p) {
    constexpr float pixel_centre = 0.5f;
    return {rounded((p.x - pixel_centre) * subpixel_one), rounded((p.y - pixel_centre) * subpixel_one)};
}

}  // namespace lightshow::raster
