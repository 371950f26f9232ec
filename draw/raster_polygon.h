// A convex polygon on the rasterizer's grid, row by row: the pixels whose centres it covers, by
// GL's rule as llvmpipe applies it to a triangle in window coordinates (y up). A centre exactly on
// an edge belongs to it when that is a left edge, or a horizontal edge with the inside above it.
//
// A triangle is the polygon llvmpipe draws. A quad drawn as its two triangles (corners 0 1 2 and
// 0 2 3) covers exactly the centres the quad as one polygon covers when the quad is strictly
// convex: the shared diagonal is a left edge of one triangle and a right edge of the other, so a
// centre on it goes to exactly one, and a centre at a corner on the diagonal belongs to a triangle
// by the same two outer edges that decide it for the quad.
//
// Every test is exact integer arithmetic. Each row's span ends come from the one left and the one
// right edge that cross that row, stepped from row to row without division.
#pragma once

#include "draw/raster_positions.h"
#include "draw/spans.h"

#include <cstdint>

namespace lightshow::raster {

using blend::SpanEnds;

// True when `corners` go once around a convex polygon, turning the same way at every corner and
// straight at none: then any triangles that share it out along chords between its corners (a
// quad's two, a clipped polygon's fan) cover the centres it covers as one polygon, each once.
bool strictly_convex(const GridPoint* corners, int count);
// Four corners turning the same way can only go once around (each turn is less than half of one).
bool strictly_convex(const GridPoint (&corners)[4]);

// The polygon of pieces `a` and `b` (in order around, the same way round) joined along an edge
// that one has and the other has the other way, or the one piece that has corners: its corners,
// written to `out` (room for count_a + count_b); 0 when they share no edge.
int joined(const GridPoint* a, int count_a, const GridPoint* b, int count_b, GridPoint* out);

class Polygon {
public:
    static constexpr int max_corners = 4;

    // `corners` in order around a convex polygon, either way round, 3 or 4 of them. False when it
    // covers nothing: no area, or no row of the picture.
    bool set_up(const GridPoint* corners, int count);
    int first_row() const { return first_row_; }  // window rows, inclusive, within the picture
    int last_row() const { return last_row_; }

    // The spans of rows first..last (within first_row()..last_row()), one entry for each.
    void rows(int first, int last, SpanEnds* ends) const;

private:
    // One side's edge over the rows whose centres lie within its height: the span's end on that
    // side at row y is floor((a * y + b) / d).
    struct Edge {
        int32_t first_row, last_row;
        int64_t b;
        int32_t a, d;
        int32_t step_at, step_rest;  // a = step_at * d + step_rest, 0 <= step_rest < d
        int32_t start_row, start_at, start_rest;  // the first row it bounds, and its end and remainder there
    };
    // An edge's span end from a row on, stepped a row at a time.
    struct Step {
        Step(const Edge& e, int row);  // `row` within the edge's rows
        Step(const Edge& e, int32_t at, int32_t rest) : at(at), rest(rest), step_at(e.step_at), step_rest(e.step_rest), d(e.d) {}
        static Step at_row(const Edge& e, int row);  // from its start where it can
        void next() {
            at += step_at;
            rest += step_rest;
            const bool carry = rest >= d;
            at += carry;
            rest -= carry ? d : 0;
        }
        int32_t at, rest, step_at, step_rest, d;
    };

    template <class Within>
    void rows(int first, int last, SpanEnds* ends, Within within) const;

    Edge edges_[max_corners];  // the left edges, then the right ones, each side's bottom first
    int8_t lefts_ = 0, count_ = 0;
    bool needs_clamp_ = true;  // to the picture's columns
    int16_t first_row_ = 0, last_row_ = -1;
};

}  // namespace lightshow::raster
