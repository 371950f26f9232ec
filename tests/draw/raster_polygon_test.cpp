// A polygon's rows, stepped from row to row, against each pixel centre tested on its own with the
// edges' cross products and GL's rule for centres exactly on an edge (window coordinates, y up: a
// left edge, or a horizontal edge with the inside above it, keeps them): for triangles, and for
// strictly convex quads against their two triangles, which must share out the quad's centres.
#include "draw/picture.h"
#include "draw/raster_polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace lightshow;
using namespace lightshow::raster;

namespace {

int64_t cross(GridPoint from, GridPoint to, GridPoint q) {
    return int64_t(to.x - from.x) * (q.y - from.y) - int64_t(to.y - from.y) * (q.x - from.x);
}

bool covers(GridPoint a, GridPoint b, GridPoint c, int x, int y) {
    const GridPoint p{x * subpixel_one, y * subpixel_one};
    if (cross(a, b, c) == 0) return false;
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

std::string described(const std::vector<GridPoint>& corners) {
    std::ostringstream s;
    for (const GridPoint& p : corners) s << "(" << p.x << "," << p.y << ") ";
    return s.str();
}

// The polygon's rows from `start` on, stepped, against covered(x, y) at every centre within two
// pixels of its corners' bounds; false (with the failure recorded) at the first that differs.
template <class Covered>
bool rows_match(const std::vector<GridPoint>& corners, int start_fraction, Covered covered) {
    Polygon polygon;
    const bool any = polygon.set_up(corners.data(), int(corners.size()));
    const int start = any ? polygon.first_row() + (polygon.last_row() - polygon.first_row()) * start_fraction / 3 : 0;
    std::vector<SpanEnds> ends(picture_height);
    if (any) polygon.rows(start, polygon.last_row(), ends.data());
    int32_t x_low = corners[0].x, x_high = x_low, y_low = corners[0].y, y_high = y_low;
    for (const GridPoint& p : corners) {
        x_low = std::min(x_low, p.x), x_high = std::max(x_high, p.x);
        y_low = std::min(y_low, p.y), y_high = std::max(y_high, p.y);
    }
    const int x0 = std::max(x_low / subpixel_one - 2, 0), x1 = std::min(x_high / subpixel_one + 2, picture_width - 1);
    const int y0 = std::max(y_low / subpixel_one - 2, any ? start : 0);
    const int y1 = std::min(y_high / subpixel_one + 2, picture_height - 1);
    for (int y = y0; y <= y1; ++y) {
        const bool stepped = any && y >= start && y <= polygon.last_row();
        const SpanEnds e = stepped ? ends[size_t(y - start)] : SpanEnds{0, 0};
        if (e.begin < e.end && (e.begin < 0 || e.end > picture_width)) {
            ADD_FAILURE() << described(corners) << "row " << y << " spans [" << e.begin << ", " << e.end << "), beyond the picture";
            return false;
        }
        for (int x = x0; x <= x1; ++x) {
            const bool in = x >= e.begin && x < e.end;
            if (in != covered(x, y)) {
                ADD_FAILURE() << described(corners) << "from row " << start << ": pixel (" << x << ", " << y << ") "
                              << (in ? "drawn, not covered" : "covered, not drawn");
                return false;
            }
        }
    }
    return true;
}

// A coordinate on the grid, on a whole pixel a third of the time (centres exactly on edges).
int32_t on_grid(std::mt19937& rng, double v) {
    const auto g = static_cast<int32_t>(std::lround(v * subpixel_one));
    return rng() % 3 == 0 ? g & ~(subpixel_one - 1) : g;
}

// A triangle with an edge that passes one step of the grid (a cross product of `off`) beside a
// centre part of the way along it, so that rows stepped onto that centre land exactly on it.
std::vector<GridPoint> one_step_beside_a_centre(std::mt19937& rng, int off) {
    int32_t dx, dy, g, p, q;
    do {  // an edge whose components share no factor, so that some centre lies that near
        dx = int32_t(rng() % 20000) - 10000, dy = int32_t(rng() % 20000) - 10000;
        // p, q with dy p + dx q = gcd(dy, dx)
        int32_t a = dy, b = dx, pa = 1, pb = 0, qa = 0, qb = 1;
        while (b) {
            const int32_t k = a / b;
            std::swap(a, b), b -= k * a, std::swap(pa, pb), pb -= k * pa, std::swap(qa, qb), qb -= k * qa;
        }
        g = a, p = pa, q = qa;
    } while ((g != 1 && g != -1) || dy == 0);
    // P = c + (u, v) with dy u - dx v = off puts centre c at that cross product from the edge P Q.
    int64_t u = int64_t(p) * off * g, v = -int64_t(q) * off * g;
    const double along = -(double(u) * dx + double(v) * dy) / (double(dx) * dx + double(dy) * dy);
    const auto k = int64_t(std::floor(along));  // c strictly along the edge from P
    u += k * dx, v += k * dy;
    const GridPoint c{int32_t(rng() % 600 + 200) * subpixel_one, int32_t(rng() % 400 + 200) * subpixel_one};
    const GridPoint from{int32_t(c.x + u), int32_t(c.y + v)}, to{from.x + dx, from.y + dy};
    const int32_t side = (rng() % 2 ? 1 : -1) * int32_t(rng() % 8000 + 500);
    return {from, to, {from.x + dx / 2 - side * (dy > 0 ? 1 : -1), from.y + dy / 2 + side}};
}

TEST(RasterPolygon, SteppedTriangleRowsCoverTheCentresEachEdgeTestFinds) {
    std::mt19937 rng(9);
    // Corners on the grid, on whole pixels (centres exactly on edges), and beyond the picture.
    const auto coordinate = [&](int limit) {
        const int v = int(rng() % (limit * subpixel_one * 3 / 2)) - limit * subpixel_one / 4;
        return rng() % 3 == 0 ? v & ~(subpixel_one - 1) : v;
    };
    int drawn = 0;
    for (int t = 0; t < 3000; ++t) {
        const int size = t % 3 == 0 ? picture_height : 40;  // large ones and small ones
        const GridPoint a{coordinate(size), coordinate(size)};
        GridPoint b{a.x + coordinate(size) / 2, a.y + coordinate(size) / 4}, c{a.x + coordinate(size) / 3, a.y - coordinate(size) / 2};
        if (t % 7 == 0) b.y = a.y;  // horizontal edges
        if (t % 11 == 0) c.x = a.x;  // vertical ones
        Polygon p;
        drawn += p.set_up(std::vector<GridPoint>{a, b, c}.data(), 3);
        // Stepped from a row part of the way up, as a band of the picture starts it.
        ASSERT_TRUE(rows_match({a, b, c}, t % 3, [&](int x, int y) { return covers(a, b, c, x, y); })) << "triangle " << t;
    }
    EXPECT_GT(drawn, 1000) << "of 3000 triangles";
    // Corners pointing out of the picture's sides within a step of the grid of where a span
    // would reach beyond them.
    for (const int32_t x : {-subpixel_one - 1, -subpixel_one, -subpixel_one + 1, picture_width * subpixel_one - 1,
                            picture_width * subpixel_one, picture_width * subpixel_one + 1}) {
        const int32_t inward = x < 0 ? 3000 : -3000, y = 100 * subpixel_one;
        const GridPoint a{x, y}, b{x + inward, y - 2000}, c{x + inward, y + 1000};
        ASSERT_TRUE(rows_match({a, b, c}, 0, [&](int px, int py) { return covers(a, b, c, px, py); })) << "corner at " << x;
    }
    for (int t = 0; t < 1000; ++t) {
        const std::vector<GridPoint> tri = one_step_beside_a_centre(rng, t % 2 ? 1 : -1);
        ASSERT_TRUE(rows_match(tri, 0, [&](int x, int y) { return covers(tri[0], tri[1], tri[2], x, y); }))
            << "triangle " << t << " one step beside a centre";
    }
}

TEST(RasterPolygon, AStrictlyConvexQuadCoversTheCentresOfItsTwoTrianglesAndTheyShareNone) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> u(0, 1);
    int quads = 0;
    for (int t = 0; t < 4000; ++t) {
        // Turned rectangles as the show draws them (lines and blocks, some thinner than a pixel,
        // some with whole-pixel corners and edges along rows and columns), and any convex quads.
        const double cx = u(rng) * picture_width, cy = u(rng) * picture_height;
        const double turn = t % 4 == 0 ? (rng() % 4) * std::numbers::pi / 2 : u(rng) * 2 * std::numbers::pi;
        const double w = t % 5 == 0 ? u(rng) : u(rng) * 200, h = t % 3 == 0 ? u(rng) * 2 : u(rng) * 100;
        double angles[4] = {0, std::numbers::pi / 2, std::numbers::pi, 3 * std::numbers::pi / 2};
        if (t % 6 == 5) {
            for (double& a : angles) a = u(rng) * 2 * std::numbers::pi;
            std::sort(angles, angles + 4);
        }
        const bool mirrored = t % 2;  // corners clockwise
        std::vector<GridPoint> q;
        for (int i = 0; i < 4; ++i) {
            const double a = angles[mirrored ? 3 - i : i];
            const double x = w * std::cos(a) * 0.7, y = h * std::sin(a) * 0.7;
            q.push_back({on_grid(rng, cx + x * std::cos(turn) - y * std::sin(turn)),
                         on_grid(rng, cy + x * std::sin(turn) + y * std::cos(turn))});
        }
        if (!strictly_convex({q[0], q[1], q[2], q[3]})) continue;
        ++quads;
        ASSERT_TRUE(rows_match(q, t % 3, [&](int x, int y) {
            const bool first = covers(q[0], q[1], q[2], x, y), second = covers(q[0], q[2], q[3], x, y);
            EXPECT_FALSE(first && second) << described(q) << "both triangles cover (" << x << ", " << y << ")";
            return first || second;
        })) << "quad " << t;
    }
    EXPECT_GT(quads, 3000) << "of 4000 quads";
}

TEST(RasterPolygon, OnlyAQuadTurningOneWayAtEveryCornerIsStrictlyConvex) {
    const struct {
        const char* name;
        GridPoint corners[4];
        bool convex;
    } cases[] = {
        {"a square anticlockwise", {{0, 0}, {256, 0}, {256, 256}, {0, 256}}, true},
        {"a square clockwise", {{0, 0}, {0, 256}, {256, 256}, {256, 0}}, true},
        {"a dart", {{0, 0}, {256, 100}, {0, 256}, {100, 100}}, false},
        {"a bow tie", {{0, 0}, {256, 256}, {256, 0}, {0, 256}}, false},
        {"three corners in a line", {{0, 0}, {128, 0}, {256, 0}, {0, 256}}, false},
        {"two corners in one", {{0, 0}, {0, 0}, {256, 256}, {0, 256}}, false},
        {"all in one", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(strictly_convex(c.corners), c.convex) << c.name;
    // Five corners turning left at each: once around, or twice (a star).
    const GridPoint pentagon[5] = {{0, 0}, {200, -50}, {300, 100}, {150, 250}, {-50, 150}};
    const GridPoint star[5] = {pentagon[0], pentagon[2], pentagon[4], pentagon[1], pentagon[3]};
    EXPECT_TRUE(strictly_convex(pentagon, 5));
    EXPECT_FALSE(strictly_convex(star, 5)) << "a star goes twice around";
}

TEST(RasterPolygon, TwoPiecesJoinAlongTheEdgeOneHasTheOtherWay) {
    const auto corners = [](std::vector<GridPoint> a, std::vector<GridPoint> b) {
        std::vector<GridPoint> out(a.size() + b.size());
        out.resize(size_t(joined(a.data(), int(a.size()), b.data(), int(b.size()), out.data())));
        return described(out);
    };
    const GridPoint p0{0, 0}, p1{256, 0}, p2{256, 256}, p3{0, 256}, e{128, -100}, f{300, 128};
    EXPECT_EQ(corners({p0, p1, p2}, {p0, p2, p3}), described({p0, p1, p2, p3})) << "a quad's two triangles";
    EXPECT_EQ(corners({p0, e, p1, f, p2}, {p0, p2, p3}), described({p0, e, p1, f, p2, p3})) << "a pentagon and a triangle";
    EXPECT_EQ(corners({p0, p1, p2}, {p2, p3, p0}), described({p0, p1, p2, p3})) << "starting elsewhere";
    EXPECT_EQ(corners({p0, p1, p2}, {}), described({p0, p1, p2})) << "one piece";
    EXPECT_EQ(corners({p0, p1, p2}, {p0, p3, p2}), "") << "the edge the same way in both";
    EXPECT_EQ(corners({p0, p1, p2}, {p2, {300, 400}, p3}), "") << "sharing one corner";
}

TEST(RasterPositions, RoundedAsLrintRoundsIt) {
    // Ties either way, both sides of zero, every step of a float near the grid's range, and
    // beyond where the addition can round.
    std::vector<float> values;
    for (float v = -300000; v < 300000; v += 0.25f) values.push_back(v);
    for (float v = 262000; v < 262200; v = std::nextafter(v, 1e9f)) values.push_back(v), values.push_back(-v);
    for (const float v : {4194303.5f, 4194304.0f, 4194305.0f, 8388609.0f, -4194304.5f, 1e9f, -1e9f}) values.push_back(v);
    for (const float v : values) ASSERT_EQ(rounded(v), std::lrint(v)) << std::setprecision(12) << v;
}

}  // namespace
