/*
 * Covers the picture with effect objects in one call, blocks directly and rectangles through
 * tb_grid.
 */
#include "timeline/timeline.h"

#include "effects/tbb.h"

namespace lightshow {

void block_grid(Show& show) {
    for (int32_t x = 0; x <= picture_width; x += 51)
        for (int32_t y = 0; y <= picture_height; y += 38) tbb::Create(show, static_cast<float>(x), static_cast<float>(y));
}

void rectangle_grid(Show& show) {
    tb_grid(show, 0, [&] {
        // Separate statements keep xfakt drawn before yfakt, so the same random sequence gives the
        // same grid.
        const auto xfakt = static_cast<int32_t>(show.rng.U(50));
        const auto yfakt = static_cast<int32_t>(show.rng.U(50));
        return std::pair{xfakt, yfakt};
    });
}

}  // namespace lightshow
