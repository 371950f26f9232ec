/*
 * Divides clip coordinates by w, then scales them to window pixels.
 */
#include "draw/raster_positions.h"

#include "draw/picture.h"

#include <cmath>

namespace lightshow::raster {

WindowPoint clipper_window_position(const ClipPoint& p) {
    const float inverse_w = 1.0f / p.w;
    // With w = 1, x = -1 gives 0 and x = 1 gives 1024.
    return {p.x * inverse_w * half_width + half_width, p.y * inverse_w * half_height + half_height};
}

}  // namespace lightshow::raster
