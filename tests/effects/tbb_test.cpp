/*
 * Covers an object that starts invisible at zero scale, grows and fades in over many frames, then
 * stays in the list. Creation takes five scripted random values and a pass two more for a fresh
 * offset, so the tests script two values before each pass.
 */
#include "effects/tbb.h"
#include "tests/support/show_fixture.h"

using namespace lightshow;

namespace {

struct TbbTest : ShowFixture {
    tbb& make(float x, float y, double minus_draw, double grun = 100.5, double blau = 254.99) {
        script({grun, blau, 4.5, 9.75, minus_draw});
        return tbb::Create(show, x, y);
    }
};

}  // namespace

TEST_F(TbbTest, ConstructorDrawsInOrder) {
    tbb& b = make(51, 38, 1.0);
    EXPECT_EQ(rng.requests, (std::vector<double>{255, 255, 10, 10, 2}));
    EXPECT_EQ(b.grun, 100);
    EXPECT_EQ(b.blau, 254);
    // The base size is 51 by 38, plus the scripted 4.5 and 9.75. It does not come from the
    // position, which only happens to match here: the jitter test gets the same sizes at (0, 0).
    EXPECT_EQ(b.sizex, 55.5f);
    EXPECT_EQ(b.sizey, 47.75f);
    EXPECT_EQ(b.minus, 0.002f);
    EXPECT_EQ(b.scale, 0.0f);
    EXPECT_EQ(b.alpha, 0.0f);
}

TEST_F(TbbTest, JitterDrawsTheVerticalOffsetFirst) {
    make(0, 0, 0);
    script({3.25, 7.5});  // dy, then dx
    passes(1);
    EXPECT_EQ(rng.requests, (std::vector<double>{255, 255, 10, 10, 2, 10, 10})) << "each offset from [0, 10)";
    const Recorded& r = canvas.ops.back();
    EXPECT_EQ(r.a, 7.5);
    EXPECT_EQ(r.b, 3.25);
    EXPECT_EQ(r.c, 55.5);
    EXPECT_EQ(r.d, 47.75);
    EXPECT_EQ(r.r, 0);
    EXPECT_EQ(r.g, 100);
    EXPECT_EQ(r.bl, 254);
    EXPECT_EQ(r.alpha, 0.0);  // invisible in its first frame
    EXPECT_EQ(r.sx, 0.0);
    EXPECT_EQ(r.rotation, 0.0);
}

TEST_F(TbbTest, GrowsToFullSizeAfter1250AndFadesInAfter1500UpdatesThenStays) {
    tbb& b = make(10, 20, 1.0);  // minus 0.002
    int scale_full = 0, alpha_full = 0;
    for (int n = 1; n <= 4000; ++n) {
        script({0, 0});
        passes(1);
        // Keeps only the first update that reaches 1. Getting there after 1250 and 1500 means
        // steps of about 0.0008 for scale and 0.00067 for alpha.
        if (!scale_full && b.scale >= 1.0f) scale_full = n;
        if (!alpha_full && b.alpha >= 1.0f) alpha_full = n;
    }
    EXPECT_EQ(scale_full, 1250);
    EXPECT_EQ(alpha_full, 1500);
    EXPECT_LT(b.scale, 1.0012f);
    EXPECT_LT(b.alpha, 1.001f);
    const float scale = b.scale, alpha = b.alpha;
    script({0, 0});
    passes(1);
    EXPECT_EQ(b.scale, scale);
    EXPECT_EQ(b.alpha, alpha);
    EXPECT_EQ(show.list.size(), 1u);  // never leaves by itself
    EXPECT_EQ(canvas.ops.back().a, 10.0);
    EXPECT_EQ(canvas.ops.back().b, 20.0);  // the jitter is never stored
}
