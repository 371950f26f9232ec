/*
 * Pins down a fading, spinning rectangle from its five constructor draws to its removal. A test
 * scripts the random values, creates the object in the fixture's show, runs passes and reads back
 * what the canvas recorded. A pass draws the current state first and advances it afterwards, so
 * frame k shows the start values after k updates. The last test draws into a real batch instead
 * and counts quads.
 */
#include "draw/batch.h"
#include "effects/tb.h"
#include "tests/support/show_fixture.h"

#include <cmath>

using namespace lightshow;

namespace {

struct TbTest : ShowFixture {
    // sizex 25 + a, sizey 19 + b, minus (1 + m) / 50, rotation r1 - r2
    tb& make(float x, float y, int farbe, int xf, int yf, double m = 0, double a = 0, double b = 0, double r1 = 0,
             double r2 = 0) {
        // Script order is draw order: both sizes, the fade, then the two rotation terms. The
        // parameters stand in the same order except m, which comes first.
        script({a, b, m, r1, r2});
        return tb::Create(show, x, y, farbe, xf, yf);
    }
};

}  // namespace

TEST_F(TbTest, ConstructorDrawsInOrderAndCreateStoresItsArguments) {
    tb& t = make(10, 20, -1, 7, -9, 1.5, 5, 19.5, 3, 4.25);
    EXPECT_EQ(rng.requests, (std::vector<double>{20, 20, 2, 5, 5}));
    EXPECT_EQ(t.sizex, 30.0f);
    EXPECT_EQ(t.sizey, 38.5f);
    EXPECT_EQ(t.minus, static_cast<float>(2.5 / 50));
    EXPECT_EQ(t.rotation, -1.25f);  // the second draw is subtracted from the first
    EXPECT_EQ(t.farbe, 255);
    EXPECT_EQ(t.xfakt, 7);
    EXPECT_EQ(t.yfakt, -9);
    EXPECT_EQ(show.list.size(), 1u);
}

TEST_F(TbTest, GreyLevelKeepsTheLowByte) {
    // 300 - 256 leaves 44 and -1 wraps to 255: values are cut to a byte, not clamped.
    const std::pair<int, int> cases[] = {{0, 0}, {255, 255}, {256, 0}, {-1, 255}, {300, 44}};
    for (auto [given, drawn] : cases) {
        make(0, 0, given, 50, 50);
        passes(1);
        EXPECT_EQ(canvas.ops.back().r, drawn) << given;
        EXPECT_EQ(canvas.ops.back().bl, drawn) << given;
        show.list.remove_all();
    }
}

TEST_F(TbTest, FiftyFramesFadeAtMinusTwoHundredths) {
    make(100, 100, 0, 50, 50, 0, 0, 0, 4, 1);
    passes(60);
    const auto rects = draws(Recorded::Kind::rect);
    ASSERT_EQ(rects.size(), 50u);
    float alpha = 1;
    for (size_t k = 0; k < rects.size(); ++k) {
        EXPECT_EQ(rects[k].alpha, alpha) << k;
        EXPECT_EQ(rects[k].sx, rects[k].alpha);  // shrinks as it fades
        EXPECT_EQ(rects[k].rotation, 3 + 2.0 * k);
        // Subtracts in double and rounds to float every frame, because the exact comparison above
        // holds only if the expected value gathers the same rounding errors.
        alpha = static_cast<float>(double(alpha) - 0.02f);
    }
    EXPECT_NEAR(rects.back().alpha, 0.02, 1e-6);
    EXPECT_TRUE(show.list.empty());
}

TEST_F(TbTest, LifetimeFollowsMinus) {
    // Steps of 0.02, 0.04 and just under 0.06: the last still draws at about 1 - 16 * 0.06 = 0.04
    // in its 17th frame and would be below zero in the next.
    const std::pair<double, size_t> cases[] = {{0, 50}, {1, 25}, {std::nextafter(2.0, 0.0), 17}};
    for (auto [m, frames] : cases) {
        canvas.ops.clear();
        make(0, 0, 0, 50, 50, m);
        passes(60);
        EXPECT_EQ(draws(Recorded::Kind::rect).size(), frames) << m;
        EXPECT_TRUE(show.list.empty());
    }
}

TEST_F(TbTest, DriftsByAFractionOfItsDistanceFromTheCentre) {
    struct Case {
        float x, y;
        int xf, yf;
        double dx, dy;
    };
    // The centre is (512, 384) and the move is distance over divisor: (1000 - 512) / 50 = 9.76. A
    // positive divisor drives it outwards, a negative one inwards.
    const Case cases[] = {
        {1000, 760, 50, 50, 9.76, 7.52},
        {0, 0, 50, 50, -10.24, -7.68},
        {0, 0, -50, -50, 10.24, 7.68},
        {512, 384, 3, 3, 0, 0},
        {612, 284, -1, -1, -100, 100},  // straight onto the centre lines
    };
    for (const auto& c : cases) {
        canvas.ops.clear();
        make(c.x, c.y, 0, c.xf, c.yf);
        passes(2);
        const auto rects = draws(Recorded::Kind::rect);
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[0].a, c.x);
        EXPECT_NEAR(rects[1].a - rects[0].a, c.dx, 1e-4) << c.x;
        EXPECT_NEAR(rects[1].b - rects[0].b, c.dy, 1e-4) << c.y;
        show.list.remove_all();
    }
}

TEST_F(TbTest, LeavesItsDrawnStateBehind) {
    make(0, 0, 77, 50, 50, 1, 0, 0, 2, 0);
    passes(3);
    EXPECT_EQ(canvas.state.rotation, 6);  // drawn 2, 4, 6; already advanced to 8 inside
    EXPECT_EQ(canvas.state.r, 77);
    EXPECT_EQ(canvas.state.alpha, static_cast<float>(double(static_cast<float>(1 - double(0.04f))) - 0.04f));
    EXPECT_EQ(canvas.state.sx, canvas.state.alpha);
}

TEST_F(TbTest, ZeroDivisorDrawsTheFirstFrameAndNothingNonFiniteAfterwards) {
    // On a real drawing layer: the first frame draws, later frames reach the GPU as nothing.
    Batch batch;
    Show on_batch(batch, rng);
    // The first place gives 488 / 0, an infinity, the second 0 / 0, a NaN; neither may reach a
    // vertex.
    for (auto [x, y] : {std::pair{1000.0f, 100.0f}, {512.0f, 384.0f}}) {
        script({0, 0, 0, 0, 0});
        tb::Create(on_batch, x, y, 0, 0, 0);
        int frames = 0;
        for (; !on_batch.list.empty(); ++frames) {
            batch.start_frame();
            on_batch.list.pass(on_batch);
            EXPECT_EQ(batch.quads(), frames == 0 ? 1u : 0u) << x << " frame " << frames;
            for (const Vertex& v : batch.vertices()) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        }
        EXPECT_EQ(frames, 50);  // removed on the usual schedule
    }
}
