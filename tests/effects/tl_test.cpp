/*
 * Tests a line that grows out of a fixed centre while its two ends turn at different speeds, its
 * width increases and its alpha runs down until it leaves the list. Only the first angle is
 * random; the second starts 100 degrees behind it. The show's counter and time steer the turning
 * and the growth, so some tests set them before running passes.
 */
#include "effects/tl.h"
#include "tests/support/show_fixture.h"

#include <cmath>
#include <numbers>

using namespace lightshow;

namespace {

struct TlTest : ShowFixture {
    tl& make(float x, float y, int r, int g, int b, float wplus, double phi = 45) {
        script({phi});
        return tl::Create(show, x, y, r, g, b, wplus);
    }
};

// Measures the first end only, (a, b); the second is (c, d).
double radius(const Recorded& line, double cx, double cy) { return std::hypot(line.a - cx, line.b - cy); }

}  // namespace

TEST_F(TlTest, CreateTruncatesTheCentreAndKeepsLowBytes) {
    tl& t = make(-64.8f, 960.8f, 300, 255, -1, 0.03f, 123.5);
    EXPECT_EQ(rng.requests, (std::vector<double>{360}));
    // Truncation goes towards zero, so -64.8 gives -64 and not -65.
    EXPECT_EQ(t.xx, -64);
    EXPECT_EQ(t.yy, 960);
    EXPECT_EQ(t.red, 44);
    EXPECT_EQ(t.green, 255);
    EXPECT_EQ(t.blue, 255);
    EXPECT_EQ(t.phi1, 123.5f);
    EXPECT_EQ(t.phi2, 23.5f);
    EXPECT_EQ(t.wplus, 0.03f);
}

TEST_F(TlTest, SixtySevenFramesWideningAndGrowing) {
    make(500, 300, 1, 2, 3, 0.05f);
    passes(70);
    const auto lines = draws(Recorded::Kind::line);
    ASSERT_EQ(lines.size(), 67u);
    EXPECT_TRUE(show.list.empty());
    EXPECT_EQ(lines[0].a, 500);  // first frame: zero length at the centre
    EXPECT_EQ(lines[0].b, 300);
    EXPECT_EQ(lines[0].c, 500);
    EXPECT_EQ(lines[0].d, 300);
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_NEAR(lines[k].line_width, 1 + 0.05 * k, 1e-4) << k;
        EXPECT_NEAR(radius(lines[k], 500, 300), 6.0 * k, 1e-3) << k;
        EXPECT_EQ(lines[k].sx, 1);
        // The canvas stays unrotated; the turning lies in the end points themselves.
        EXPECT_EQ(lines[k].rotation, 0);
    }
    // Counted from 0, frame 66 is the last: width 1 + 66 * 0.05 = 4.3, radius 66 * 6 = 396, alpha
    // 1 - 66 * 0.015 = 0.01.
    EXPECT_NEAR(lines.back().line_width, 4.3, 1e-4);
    EXPECT_NEAR(radius(lines.back(), 500, 300), 396, 1e-3);
    EXPECT_NEAR(lines.back().alpha, 0.0100007, 1e-7);  // 66 steps of 0.015 leave it just above 0.01
    EXPECT_EQ(canvas.state.r, 1);
    EXPECT_EQ(canvas.state.alpha, lines.back().alpha);  // drawn values stay in force
}

TEST_F(TlTest, WplusZeroKeepsWidthOne) {
    make(0, 0, 0, 0, 0, 0);
    passes(67);
    const auto lines = draws(Recorded::Kind::line);
    ASSERT_EQ(lines.size(), 67u);
    for (const auto& l : lines) EXPECT_EQ(l.line_width, 1);
}

// Each frame turns the ends first and then places them: the second frame's ends, the first at a
// radius, stand at 45 - 2 * 3 and -55 - 2 * 9 degrees.
TEST_F(TlTest, EndsAreTurnedBeforeTheyArePlaced) {
    make(500, 300, 0, 0, 0, 0, 45);
    passes(2);
    const Recorded second = draws(Recorded::Kind::line)[1];
    const double to_degrees = 180 / std::numbers::pi;
    EXPECT_NEAR(std::atan2(second.b - 300, second.a - 500) * to_degrees, 39, 0.01);  // the ends are floats
    EXPECT_NEAR(std::atan2(second.d - 300, second.c - 500) * to_degrees, -73, 0.01);
}

TEST_F(TlTest, ReversalCountDecidesWhichEndsTurn) {
    struct Case {
        int counter;
        float dphi1, dphi2;
    };
    // Both ends turn up to 7, only the first at 8 and 9, neither from 10 on. At 7, the angles 200
    // and 100 become 197 and 91.
    const Case cases[] = {{0, -3, -9}, {7, -3, -9}, {8, -3, 0}, {9, -3, 0}, {10, 0, 0}, {12, 0, 0}};
    for (const auto& c : cases) {
        show.counter = c.counter;
        tl& t = make(0, 0, 0, 0, 0, 0, 200);
        passes(1);
        EXPECT_EQ(t.phi1, 200 + c.dphi1) << c.counter;
        EXPECT_EQ(t.phi2, 100 + c.dphi2) << c.counter;
        show.list.remove_all();
    }
}

TEST_F(TlTest, LateShowGrowsTheRadiusFourTimesFaster) {
    // The limit is exclusive: at 158500 itself the radius still grows by 6, at the next float
    // above it by 24, which makes 12 or 48 after two passes.
    const std::pair<float, float> cases[] = {{158500.0f, 6}, {std::nextafter(158500.0f, 1e9f), 24}, {-200, 6}};
    for (auto [zeit, step] : cases) {
        show.zeit = zeit;
        tl& t = make(0, 0, 0, 0, 0, 0);
        passes(2);
        EXPECT_EQ(t.rad, 2 * step) << zeit;
        show.list.remove_all();
    }
}
