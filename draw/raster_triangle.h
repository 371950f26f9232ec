// One triangle on the rasterizer's grid, row by row: the pixels whose centres it covers, by GL's
// rule as llvmpipe applies it in window coordinates (y up). A centre exactly on an edge belongs
// to the triangle when that is a left edge, or a horizontal edge with the triangle above it.
// Every test is exact integer arithmetic; the edges are stepped from row to row without division.
#pragma once

#include "draw/raster_positions.h"

#include <cstdint>

namespace lightshow::raster {

class Triangle {
public:
    // False when the triangle covers nothing: no area, or no row of the picture.
    bool set_up(GridPoint a, GridPoint b, GridPoint c);
    int first_row() const { return first_row_; }  // window rows, inclusive, within the picture
    int last_row() const { return last_row_; }

    // The covered pixels of the rows from `row` on, one row after another.
    class Rows {
    public:
        Rows(const Triangle& t, int row);
        // The current row's span [begin, end) within the picture (possibly empty); then the next row.
        void next(int& begin, int& end);

    private:
        struct Bound {
            int64_t at, rest;  // floor(k / d) on this row, and k - at * d
            int64_t step_at, step_rest, d;
        };
        Bound bounds_[3];
        int lower_count_ = 0, count_ = 0;  // the first lower_count_ bound the span from the left
    };

private:
    struct Edge {
        GridPoint from;
        int32_t dx, dy;
        int32_t bias;  // 1 where a centre exactly on the edge is left out
    };
    Edge edges_[3];
    int first_row_ = 0, last_row_ = -1;
};

}  // namespace lightshow::raster
