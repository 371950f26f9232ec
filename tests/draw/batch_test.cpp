// The drawing layer's geometry and state, without GL.
#include "draw/batch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <limits>

using namespace lightshow;

namespace {

struct P {
    double x, y;
};

void expect_quad(const Batch& b, size_t quad, std::initializer_list<P> corners) {
    ASSERT_LT(quad, b.quads());
    size_t i = quad * 4;
    for (const P& p : corners) {
        EXPECT_NEAR(b.vertices()[i].x, p.x, 1e-3) << "quad " << quad << " corner " << i % 4;
        EXPECT_NEAR(b.vertices()[i].y, p.y, 1e-3) << "quad " << quad << " corner " << i % 4;
        ++i;
    }
}

}  // namespace

TEST(Batch, RectangleTurnsAndScalesAboutItsCorner) {
    Batch b;
    b.set_rotation(90);
    b.set_scale(2, 3);
    b.fill_rect(100, 200, 10, 20);
    // local (u, v) lands at (x + u sx cos r - v sy sin r, y + u sx sin r + v sy cos r): clockwise on screen
    expect_quad(b, 0, {{100, 200}, {100, 220}, {40, 220}, {40, 200}});
    b.set_rotation(30);
    b.set_scale(1, 1);
    b.fill_rect(0, 0, 10, 0);
    expect_quad(b, 1, {{0, 0}, {10 * std::cos(std::numbers::pi / 6), 10 * std::sin(std::numbers::pi / 6)}, {8.660254, 5}, {0, 0}});
}

TEST(Batch, LineCoversBothEndPixelsAndTurnsAboutItsStart) {
    Batch b;
    b.fill_rect(0, 0, 0, 0);  // something before, so quad indices are checked too
    b.line(10, 10, 20, 10);
    expect_quad(b, 1, {{10, 10}, {21, 10}, {21, 11}, {10, 11}});
    b.set_line_width(4.3);
    b.line(10, 10, 10, 20);  // vertical, 4.3 pixels wide about the pixel centres
    expect_quad(b, 2, {{12.65, 10}, {12.65, 21}, {8.35, 21}, {8.35, 10}});
    b.set_line_width(1);
    b.set_rotation(90);
    b.set_scale(2, 2);
    b.line(10, 10, 20, 10);  // the end turns to (10, 30); the width stays 1 pixel
    expect_quad(b, 3, {{11, 10}, {11, 31}, {10, 31}, {10, 10}});
    b.set_rotation(0);
    b.set_scale(1, 1);
    b.line(5, 7, 5, 7);  // zero length: its one pixel
    expect_quad(b, 4, {{5, 7}, {6, 7}, {6, 8}, {5, 8}});
}

TEST(Batch, TextCellsAtScaleTwoAdvanceSixteenPixels) {
    Batch b;
    b.set_scale(2, 2);
    b.text("A B\x01\xff" "C", 306, 228);  // space keeps its cell; codes outside 32..127 are skipped
    ASSERT_EQ(b.quads(), 3u);
    expect_quad(b, 0, {{306, 228}, {322, 228}, {322, 260}, {306, 260}});
    expect_quad(b, 1, {{338, 228}, {354, 228}, {354, 260}, {338, 260}});
    expect_quad(b, 2, {{354, 228}, {370, 228}, {370, 260}, {354, 260}});
    EXPECT_EQ(b.vertices()[0].u, ('A' - 32) * 8);
    EXPECT_EQ(b.vertices()[2].v, 16);
}

TEST(Batch, ColourAndAlphaAreClampedAndAlphaIsAByte) {
    struct Case {
        int r, g, bl;
        double alpha;
        uint8_t er, eg, eb, ea;
    };
    const Case cases[] = {
        {300, 255, -1, 1.0, 255, 255, 0, 255},
        {0, 128, 255, 0.2, 0, 128, 255, 51},
        {10, 20, 30, 1.5, 10, 20, 30, 255},
        {10, 20, 30, -0.5, 10, 20, 30, 0},
        {10, 20, 30, 0.0100007, 10, 20, 30, 2},
        {10, 20, 30, std::numeric_limits<double>::quiet_NaN(), 10, 20, 30, 0},
    };
    for (const auto& c : cases) {
        Batch b;
        b.set_colour(c.r, c.g, c.bl);
        b.set_alpha(c.alpha);
        b.fill_rect(0, 0, 1, 1);
        if (c.ea == 0) {  // fully transparent: changes nothing, so it is not drawn at all
            EXPECT_EQ(b.quads(), 0u);
            continue;
        }
        const Vertex& v = b.vertices()[0];
        EXPECT_EQ(v.r, c.er);
        EXPECT_EQ(v.g, c.eg);
        EXPECT_EQ(v.b, c.eb);
        EXPECT_EQ(v.a, c.ea) << c.alpha;
    }
}

TEST(Batch, NonFiniteGeometryDrawsNothingAndDisturbsNothing) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    Batch b;
    b.fill_rect(inf, 0, 10, 10);
    b.fill_rect(0, nan, 10, 10);
    b.line(nan, 0, 1, 1);
    b.line(0, 0, -inf, 1);
    b.set_rotation(nan);
    b.text("X", 0, 0);
    EXPECT_EQ(b.quads(), 0u);
    EXPECT_TRUE(b.commands().empty());
    b.set_rotation(0);
    b.fill_rect(1, 2, 3, 4);
    expect_quad(b, 0, {{1, 2}, {4, 2}, {4, 6}, {1, 6}});
}

TEST(Batch, OneRunPerBlendChangeAndClearsInOrder) {
    Batch b;
    b.set_clear_colour(300, 10, -3);
    b.clear();
    for (int i = 0; i < 100; ++i) b.fill_rect(i, 0, 1, 1);
    b.set_blend(Blend::light);
    b.set_blend(Blend::light);
    for (int i = 0; i < 50; ++i) b.line(i, 0, i, 5);
    b.set_blend(Blend::alpha);
    b.text("HI", 0, 0);
    const auto& c = b.commands();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].kind, Command::Kind::clear);
    EXPECT_EQ(c[0].clear_colour, (Rgb{255, 10, 0}));
    EXPECT_EQ(c[1].blend, Blend::alpha);
    EXPECT_EQ(c[1].quads, 100u);
    EXPECT_EQ(c[2].blend, Blend::light);
    EXPECT_EQ(c[2].first_quad, 100u);
    EXPECT_EQ(c[2].quads, 50u);
    EXPECT_EQ(c[3].quads, 2u);
    EXPECT_TRUE(c[1].opaque);  // alpha 1 under alpha blending
    EXPECT_FALSE(c[2].opaque);  // light blending always adds
    EXPECT_FALSE(c[3].opaque);  // glyphs have transparent pixels
    b.start_frame();
    EXPECT_EQ(b.quads(), 0u);
    EXPECT_EQ(b.state().blend, Blend::alpha);  // the drawing state outlives the frame
}
