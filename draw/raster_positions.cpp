#include "draw/raster_positions.h"

#include "draw/picture.h"

#include <cmath>

namespace lightshow::raster {

namespace {

constexpr float half_width = picture_width / 2, half_height = picture_height / 2;

// The clipper's planes as dot products with (x, y, z, w), in its order.
constexpr float planes[clip_planes][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, -1, 0, 1}, {0, 1, 0, 1}};

}  // namespace

ClipPoint clip_position(const Vertex& v) {
    // As the shader writes it: pos.x / 512.0 - 1.0, 1.0 - pos.y / 384.0 (each step rounded).
    return {v.x / half_width - 1.0f, 1.0f - v.y / half_height, 0.0f, 1.0f};
}

float plane_distance(const ClipPoint& p, int plane) {
    const float* k = planes[plane];
    return p.x * k[0] + p.y * k[1] + p.z * k[2] + p.w * k[3];
}

unsigned outside_planes(const ClipPoint& p) {
    unsigned mask = 0;
    for (int plane = 0; plane < clip_planes; ++plane)
        if (plane_distance(p, plane) < 0) mask |= 1u << plane;
    return mask;
}

WindowPoint shader_window_position(const ClipPoint& p) {
    const float inverse_w = 1.0f / p.w;
    return {std::fma(p.x * inverse_w, half_width, half_width), std::fma(p.y * inverse_w, half_height, half_height)};
}

WindowPoint clipper_window_position(const ClipPoint& p) {
    const float inverse_w = 1.0f / p.w;
    return {p.x * inverse_w * half_width + half_width, p.y * inverse_w * half_height + half_height};
}

GridPoint snap(const WindowPoint& p) {
    constexpr float pixel_centre = 0.5f;
    return {static_cast<int32_t>(std::lrint((p.x - pixel_centre) * subpixel_one)),
            static_cast<int32_t>(std::lrint((p.y - pixel_centre) * subpixel_one))};
}

}  // namespace lightshow::raster
