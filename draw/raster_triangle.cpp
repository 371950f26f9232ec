#include "draw/raster_triangle.h"

#include "draw/picture.h"

#include <algorithm>
#include <utility>

namespace lightshow::raster {

namespace {

int64_t floor_div(int64_t n, int64_t d) {  // d > 0
    const int64_t q = n / d;
    return q - (n % d < 0);
}

int32_t floor_pixel(int32_t v) { return v >> subpixel_bits; }  // arithmetic: rounds down
int32_t ceil_pixel(int32_t v) { return -((-v) >> subpixel_bits); }

}  // namespace

bool Triangle::set_up(GridPoint a, GridPoint b, GridPoint c) {
    const int64_t area = int64_t(b.x - a.x) * (c.y - a.y) - int64_t(b.y - a.y) * (c.x - a.x);
    if (area == 0) return false;
    if (area < 0) std::swap(b, c);  // counter-clockwise: the inside lies left of every edge
    const GridPoint corners[3] = {a, b, c};
    first_row_ = std::max(ceil_pixel(std::min({a.y, b.y, c.y})), 0);
    last_row_ = std::min(floor_pixel(std::max({a.y, b.y, c.y})), picture_height - 1);
    for (int i = 0; i < 3; ++i) {
        const GridPoint from = corners[i], to = corners[(i + 1) % 3];
        const int32_t dx = to.x - from.x, dy = to.y - from.y;
        // Going down, the inside lies to the right: a left edge. Going right along a row, the
        // inside lies above.
        const bool included = dy < 0 || (dy == 0 && dx > 0);
        edges_[i] = {from, dx, dy, included ? 0 : 1};
        // A horizontal edge bounds the rows alone: centres at least `bias` above it (going right,
        // the inside above) or below it.
        if (dy == 0 && dx > 0) first_row_ = std::max(first_row_, ceil_pixel(from.y + edges_[i].bias));
        if (dy == 0 && dx < 0) last_row_ = std::min(last_row_, floor_pixel(from.y - edges_[i].bias));
    }
    return first_row_ <= last_row_;
}

Triangle::Rows::Rows(const Triangle& t, int row) {
    // Centre (x, row) lies inside an edge when k - d * x >= 0 (going up) or k + d * x >= 0 (going
    // down), k linear in the row: x at most floor(k / d), or at least -floor(k / d).
    Bound upper[3];
    int uppers = 0;
    for (const Edge& e : t.edges_) {
        if (e.dy == 0) continue;  // horizontal: already in the rows
        const int64_t d = int64_t(subpixel_one) * (e.dy < 0 ? -e.dy : e.dy);
        const int64_t k = int64_t(e.dx) * (int64_t(row) * subpixel_one - e.from.y) + int64_t(e.dy) * e.from.x - e.bias;
        const int64_t step = int64_t(e.dx) * subpixel_one;
        Bound b{floor_div(k, d), 0, floor_div(step, d), 0, d};
        b.rest = k - b.at * d;
        b.step_rest = step - b.step_at * d;
        if (e.dy < 0)
            bounds_[lower_count_++] = b;
        else
            upper[uppers++] = b;
    }
    std::copy(upper, upper + uppers, bounds_ + lower_count_);
    count_ = lower_count_ + uppers;
}

void Triangle::Rows::next(int& begin, int& end) {
    int64_t low = 0, high = picture_width - 1;
    for (int i = 0; i < lower_count_; ++i) low = std::max(low, -bounds_[i].at);
    for (int i = lower_count_; i < count_; ++i) high = std::min(high, bounds_[i].at);
    begin = static_cast<int>(std::min<int64_t>(low, picture_width));
    end = static_cast<int>(std::max<int64_t>(high + 1, begin));
    for (int i = 0; i < count_; ++i) {
        Bound& b = bounds_[i];
        b.at += b.step_at;
        b.rest += b.step_rest;
        const bool carry = b.rest >= b.d;
        b.at += carry;
        b.rest -= carry ? b.d : 0;
    }
}

}  // namespace lightshow::raster
