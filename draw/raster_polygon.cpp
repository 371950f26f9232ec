#include "draw/raster_polygon.h"

#include "draw/picture.h"

#include <algorithm>

namespace lightshow::raster {

namespace {

// floor(n / d) and its remainder for d > 0 and |n| well within 2^53: the quotient in double (an
// integer division takes several times as long) cut to a whole, at most one away, then put right.
void floor_div(int64_t n, int32_t d, int32_t& quotient, int32_t& remainder) {
    int64_t q = static_cast<int64_t>(static_cast<double>(n) / d);
    int64_t r = n - q * d;
    if (r < 0) --q, r += d;
    if (r >= d) ++q, r -= d;
    quotient = static_cast<int32_t>(q);
    remainder = static_cast<int32_t>(r);
}

int32_t floor_pixel(int32_t v) { return v >> subpixel_bits; }  // arithmetic: rounds down
int32_t ceil_pixel(int32_t v) { return -((-v) >> subpixel_bits); }

int64_t turn(GridPoint a, GridPoint b, GridPoint c) {
    return int64_t(b.x - a.x) * (c.y - b.y) - int64_t(b.y - a.y) * (c.x - b.x);
}

}  // namespace

bool strictly_convex(const GridPoint (&c)[4]) {
    const int64_t t0 = turn(c[0], c[1], c[2]), t1 = turn(c[1], c[2], c[3]), t2 = turn(c[2], c[3], c[0]), t3 = turn(c[3], c[0], c[1]);
    return (t0 > 0 && t1 > 0 && t2 > 0 && t3 > 0) || (t0 < 0 && t1 < 0 && t2 < 0 && t3 < 0);
}

bool strictly_convex(const GridPoint* corners, int count) {
    int left = 0, right = 0, x_turns = 0, x_way = 0, first_way = 0;
    GridPoint a = corners[count - 2], b = corners[count - 1];
    for (int i = 0; i < count; ++i) {
        const GridPoint c = corners[i];
        const int64_t t = turn(a, b, c);
        left += t > 0;
        right += t < 0;
        // Once around: the edges go right, then left, then right again (or the other way), no more.
        const int way = (c.x > b.x) - (c.x < b.x);
        if (way) {
            if (!first_way) first_way = way;
            x_turns += x_way && way != x_way;
            x_way = way;
        }
        a = b;
        b = c;
    }
    x_turns += x_way != first_way;  // from the last way round to the first
    return (left == count || right == count) && x_turns <= 2;
}

int joined(const GridPoint* a, int count_a, const GridPoint* b, int count_b, GridPoint* out) {
    if (!count_a || !count_b) {
        std::copy(count_a ? a : b, (count_a ? a : b) + (count_a + count_b), out);
        return count_a + count_b;
    }
    const auto same = [](GridPoint p, GridPoint q) { return p.x == q.x && p.y == q.y; };
    for (int i = 0, i_next = 1; i < count_a; ++i, i_next = i_next + 1 == count_a ? 0 : i_next + 1)
        for (int j = 0, j_next = 1; j < count_b; ++j, j_next = j_next + 1 == count_b ? 0 : j_next + 1) {
            if (!same(a[i], b[j_next]) || !same(a[i_next], b[j])) continue;
            // Around a from the edge's end to its start, then around b between them.
            int n = 0;
            for (int k = i_next; n < count_a; k = k + 1 == count_a ? 0 : k + 1) out[n++] = a[k];
            for (int k = j_next + 1 == count_b ? 0 : j_next + 1; k != j; k = k + 1 == count_b ? 0 : k + 1) out[n++] = b[k];
            return n;
        }
    return 0;
}

bool Polygon::set_up(const GridPoint* corners, int count) {
    int64_t area = 0;
    for (int i = 0; i < count; ++i) {
        const GridPoint p = corners[i], q = corners[i + 1 == count ? 0 : i + 1];
        area += int64_t(p.x) * q.y - int64_t(q.x) * p.y;
    }
    if (area == 0) return false;
    // Counter-clockwise: the inside lies left of every edge.
    GridPoint c[max_corners];
    for (int i = 0; i < count; ++i) c[i] = corners[area > 0 ? i : count - 1 - i];
    int32_t low = c[0].y, high = c[0].y, left_most = c[0].x, right_most = c[0].x;
    for (int i = 1; i < count; ++i) {
        low = std::min(low, c[i].y), high = std::max(high, c[i].y);
        left_most = std::min(left_most, c[i].x), right_most = std::max(right_most, c[i].x);
    }
    // Every edge crosses a row within its corners' columns, and a span's ends are where its edges
    // cross rounded up: from beyond a pixel left of the first centre to the centre past the last,
    // they lie within the picture.
    needs_clamp_ = left_most <= -subpixel_one || right_most > picture_width * subpixel_one;
    int32_t first = std::max(ceil_pixel(low), 0), last = std::min(floor_pixel(high), picture_height - 1);
    Edge left[max_corners], right[max_corners];
    int lefts = 0, rights = 0;
    for (int i = 0; i < count; ++i) {
        const GridPoint p = c[i], q = c[i + 1 == count ? 0 : i + 1];
        const int32_t dx = q.x - p.x, dy = q.y - p.y;
        // Going down, the inside lies to the right: a left edge. Going right along a row, the
        // inside lies above. Both keep centres exactly on them; the others leave them out.
        const bool keeps = dy < 0 || (dy == 0 && dx > 0);
        const int bias = keeps ? 0 : 1;
        // A horizontal edge bounds the rows alone: centres on or above it (going right), or below it.
        if (dy == 0) {
            if (dx > 0) first = std::max(first, ceil_pixel(p.y + bias));
            if (dx < 0) last = std::min(last, floor_pixel(p.y - bias));
            continue;
        }
        Edge e{ceil_pixel(std::min(p.y, q.y)), floor_pixel(std::max(p.y, q.y)), 0, 0, 0, 0, 0, 0, 0, 0};
        if (e.first_row > e.last_row) continue;  // between two rows' centres: bounds no row
        // Centre (x, y) is inside when dx * (256 y - p.y) - dy * (256 x - p.x) - bias >= 0.
        // Going up (a right edge), that is x <= floor(k / d) with d = 256 dy; going down, x >=
        // ceil(k / d) with d = -256 dy. The vertices lie within the picture after clipping, so a
        // and d fit 32 bits, and so does the span's end on every row of the edge.
        const int64_t d = int64_t(subpixel_one) * (dy < 0 ? -dy : dy);
        if (dy > 0) {  // the end: floor(k / d) + 1
            e.a = int32_t(int64_t(subpixel_one) * dx);
            e.b = -int64_t(dx) * p.y + int64_t(dy) * p.x - bias + d;
        } else {  // the beginning: ceil(k / d)
            e.a = int32_t(-int64_t(subpixel_one) * dx);
            e.b = int64_t(dx) * p.y - int64_t(dy) * p.x + bias + d - 1;
        }
        e.d = int32_t(d);
        e.step_at = e.a / e.d - (e.a % e.d < 0);
        e.step_rest = e.a - e.step_at * e.d;
        (dy < 0 ? left[lefts++] : right[rights++]) = e;
    }
    if (first > last) return false;
    for (Edge* e : {left, right})
        for (Edge* end = e + (e == left ? lefts : rights); e < end; ++e) {
            // Where a polygon drawn in one band starts it; other bands start it where they begin.
            e->start_row = std::max(e->first_row, first);
            const Step start(*e, e->start_row);
            e->start_at = start.at;
            e->start_rest = start.rest;
        }
    // Each side's edges bottom first (a few: sorted by insertion).
    const auto put_in_order = [](Edge* edges, int n) {
        for (int i = 1; i < n; ++i)
            for (int j = i; j > 0 && (edges[j].first_row < edges[j - 1].first_row ||
                                      (edges[j].first_row == edges[j - 1].first_row && edges[j].last_row < edges[j - 1].last_row));
                 --j)
                std::swap(edges[j], edges[j - 1]);
    };
    put_in_order(left, lefts);
    put_in_order(right, rights);
    std::copy(left, left + lefts, edges_);
    std::copy(right, right + rights, edges_ + lefts);
    lefts_ = int8_t(lefts);
    count_ = int8_t(lefts + rights);
    first_row_ = int16_t(first);
    last_row_ = int16_t(last);
    return true;
}

Polygon::Step::Step(const Edge& e, int row) : step_at(e.step_at), step_rest(e.step_rest), d(e.d) {
    floor_div(int64_t(e.a) * row + e.b, d, at, rest);
}

Polygon::Step Polygon::Step::at_row(const Edge& e, int row) {
    return row == e.start_row ? Step(e, e.start_at, e.start_rest) : Step(e, row);
}

void Polygon::rows(int first, int last, SpanEnds* ends) const {
    if (needs_clamp_) return rows(first, last, ends, [](int32_t x) { return int16_t(std::clamp(x, 0, picture_width)); });
    rows(first, last, ends, [](int32_t x) { return int16_t(x); });
}

template <class Within>
void Polygon::rows(int first, int last, SpanEnds* ends, Within within) const {
    // The rows go by in runs over which the same left and right edges bound them.
    const Edge *left = edges_, *lefts_end = edges_ + lefts_, *right = lefts_end, *rights_end = edges_ + count_;
    const auto on_to = [](const Edge*& e, const Edge* end, int row) {
        while (e + 1 < end && e->last_row < row) ++e;
        return Step::at_row(*e, row);
    };
    Step l = on_to(left, lefts_end, first), r = on_to(right, rights_end, first);
    for (int y = first;;) {
        const int run_end = std::min({last, left->last_row, right->last_row});
        for (; y <= run_end; ++y) {
            *ends++ = {within(l.at), within(r.at)};
            l.next();
            r.next();
        }
        if (y > last) return;
        if (left->last_row < y) l = on_to(left, lefts_end, y);
        if (right->last_row < y) r = on_to(right, rights_end, y);
    }
}

}  // namespace lightshow::raster
