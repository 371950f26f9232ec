// The triangle's rows, stepped from row to row, against each pixel centre tested on its own with
// the edges' cross products and GL's rule for centres exactly on an edge (window coordinates, y
// up: a left edge, or a horizontal edge with the triangle above it, keeps them).
#include "draw/picture.h"
#include "draw/raster_triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

using namespace lightshow;
using namespace lightshow::raster;

namespace {

bool covers(GridPoint a, GridPoint b, GridPoint c, int x, int y) {
    const GridPoint p{x * subpixel_one, y * subpixel_one};
    const auto cross = [](GridPoint from, GridPoint to, GridPoint q) {
        return int64_t(to.x - from.x) * (q.y - from.y) - int64_t(to.y - from.y) * (q.x - from.x);
    };
    if (cross(a, b, c) < 0) std::swap(b, c);
    const GridPoint corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const GridPoint from = corners[i], to = corners[(i + 1) % 3];
        const int64_t side = cross(from, to, p);
        const bool keeps_its_edge = to.y < from.y || (to.y == from.y && to.x > from.x);
        if (side < 0 || (side == 0 && !keeps_its_edge)) return false;
    }
    return true;
}

TEST(RasterTriangle, SteppedRowsCoverTheCentresEachEdgeTestFinds) {
    std::mt19937 rng(9);
    // Corners on the grid, on whole pixels (centres exactly on edges), and beyond the picture.
    const auto coordinate = [&](int limit) {
        const int v = int(rng() % (limit * subpixel_one * 3 / 2)) - limit * subpixel_one / 4;
        return rng() % 3 == 0 ? v & ~(subpixel_one - 1) : v;
    };
    int drawn = 0, checked = 0;
    for (int t = 0; t < 3000; ++t) {
        const int size = t % 3 == 0 ? picture_height : 40;  // large ones and small ones
        const GridPoint a{coordinate(size), coordinate(size)};
        GridPoint b{a.x + coordinate(size) / 2, a.y + coordinate(size) / 4}, c{a.x + coordinate(size) / 3, a.y - coordinate(size) / 2};
        if (t % 7 == 0) b.y = a.y;  // horizontal edges
        if (t % 11 == 0) c.x = a.x;  // vertical ones
        Triangle tri;
        const bool any = tri.set_up(a, b, c);
        drawn += any;
        // Stepped from a row part of the way down, as a band of the picture starts it.
        const int start = any ? tri.first_row() + (tri.last_row() - tri.first_row()) / 3 : 0;
        Triangle::Rows rows(tri, start);
        // Every centre within two pixels of the triangle's bounds.
        const auto low = [](int32_t a, int32_t b, int32_t c) { return std::max(std::min({a, b, c}) / subpixel_one - 2, 0); };
        const int x0 = low(a.x, b.x, c.x), y0 = low(a.y, b.y, c.y);
        const int x1 = std::min(std::max({a.x, b.x, c.x}) / subpixel_one + 2, picture_width - 1);
        const int y1 = std::min(std::max({a.y, b.y, c.y}) / subpixel_one + 2, picture_height - 1);
        for (int y = 0; y <= y1; ++y) {
            int begin = 0, end = 0;
            if (any && y >= start && y <= tri.last_row()) rows.next(begin, end);
            if ((any && y < start) || y < y0) continue;
            for (int x = x0; x <= x1; ++x) {
                ++checked;
                ASSERT_EQ(x >= begin && x < end, covers(a, b, c, x, y))
                    << "triangle " << t << " (" << a.x << "," << a.y << ") (" << b.x << "," << b.y << ") (" << c.x << ","
                    << c.y << ") at pixel (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_GT(drawn, 1000) << "of 3000 triangles, " << checked << " centres";
}

}  // namespace
