// Focused checks of the timeline steps at their bounds, on a fresh show.
#include "effects/tb.h"
#include "effects/tbb.h"
#include "effects/tl.h"
#include "tests/support/show_fixture.h"
#include "timeline/timeline.h"

#include <cmath>

using namespace lightshow;

namespace {

// The next float above z, the smallest step past a strict bound; near 53900 that is about 0.004 ms
// further on.
float above(float z) { return std::nextafter(z, 1e9f); }

// The cast to a reference throws if the object is of another type, so a wrong object fails the
// test and is not misread.
const tl& line(const Show& show, size_t i) { return dynamic_cast<const tl&>(show.list[i]); }

struct Timeline : ShowFixture {
    // The values are played back whatever range is asked for. Asking for more than were queued
    // fails the test, while those left over stay queued for the next call.
    void fill_random(int n, double v = 0.5) {
        for (int i = 0; i < n; ++i) rng.push(v);
    }
};

}  // namespace

TEST_F(Timeline, EmissionRowsAtTheirBounds) {
    struct Case {
        float zeit;
        double fade, grey;
        float b;
        size_t lines;
        int colour;  // -1: random
        float wplus;
    };
    // Where a row emits, it makes floor(b) + 1 lines: 2.7 gives 3, and a whole 12 gives 13,
    // because the count includes its upper end. Pairs of cases on both sides of a time show that
    // the time itself still belongs to the earlier row.
    const Case cases[] = {
        {53900, 0, 0, 2.7f, 0, 0, 0},
        {above(53900), 0, 0, 2.7f, 3, 0, 0.03f},
        {56900, 0, 40, 1.5f, 2, 40, 0.03f},               // still the grey row
        {above(56900), 0, 40.9, 1.5f, 2, 40, 1.5f / 40},  // grey ramp: wplus b / 40
        {60000, 0, 186, 0.99f, 1, 186, 0.99f / 40},
        {above(60000), 252, 186, 0.99f, 1, -1, 0.03f},    // late colour
        {above(60000), 254, 186, 5, 0, 0, 0},             // the fade is through: nothing
        {158700, 255, 186, 12, 0, 0, 0},
        {above(158700), 255, 186, 12, 13, 0, 0.05f},      // closing black
        {161000, 255, 186, 12, 0, 0, 0},
    };
    for (const auto& c : cases) {
        show.list.remove_all();
        show.zeit = c.zeit;
        show.loop.fade = c.fade;
        show.loop.grey = c.grey;
        show.b = c.b;
        // Both are cut toward zero when a line is made: 100.9 becomes 100 and -64.8 becomes -64,
        // where rounding down would give -65.
        show.loop.ox = 100.9;
        show.loop.oy = -64.8;
        // More than any case uses. What is left over carries into the next case, harmlessly, as
        // all the values are the same; a random colour comes out as 200.
        fill_random(60, 200.5);
        orbit_emission(show);
        ASSERT_EQ(show.list.size(), c.lines) << c.zeit;
        for (size_t i = 0; i < c.lines; ++i) {
            const tl& t = line(show, i);
            EXPECT_EQ(t.xx, 100);
            EXPECT_EQ(t.yy, -64);
            const int want = c.colour < 0 ? 200 : c.colour;
            EXPECT_EQ(t.red, want);
            EXPECT_EQ(t.blue, want);
            EXPECT_EQ(t.wplus, c.wplus) << c.zeit;
        }
    }
}

TEST_F(Timeline, EmissionSlotBelongsToTheBurstPointUpToAndIncluding53900) {
    // The counts tell the two emitters apart: eleven lines are a burst point at age 0, and a
    // single line is the orbit emission while b is below 1.
    const std::pair<float, size_t> cases[] = {{12000, 0}, {above(12000), 11}, {53900, 11}, {above(53900), 1}};
    for (auto [zeit, lines] : cases) {
        Pcg32 real(3);
        Show fresh(canvas, real);
        fresh.zeit = zeit;
        timeline_steps(fresh);
        EXPECT_EQ(fresh.list.size(), lines) << zeit;
    }
}

TEST_F(Timeline, BurstPointThinsOutThenJumps) {
    // The count is 11 less a fifth of the age, rounded up: age 5 gives 11 - 1 = 10, age 6 gives 11
    // - 2 = 9, and ages 46 to 50 give 1.
    const std::pair<int, int> per_age[] = {{0, 11}, {1, 10}, {5, 10}, {6, 9}, {45, 2}, {46, 1}, {50, 1}};
    for (auto [age, lines] : per_age) {
        show.list.remove_all();
        show.loop.burstage = age;
        fill_random(lines);
        // At age 50 the next place is drawn after the line. These are the largest values below
        // 1024 and 768, and they are cut to 1023 and 767, so the place stays inside the picture.
        if (age == 50) script({std::nextafter(1024.0, 0.0), std::nextafter(768.0, 0.0)});
        burst_point(show);
        EXPECT_EQ(show.list.size(), size_t(lines)) << age;
        // Holds at age 50 too: the last line still leaves from the old place, and the jump shows
        // only in the burst after it.
        EXPECT_EQ(line(show, 0).xx, 512);
        EXPECT_EQ(line(show, 0).yy, 384);
    }
    EXPECT_EQ(show.loop.burstage, 0);
    EXPECT_EQ(show.loop.burstx, 1023);
    EXPECT_EQ(show.loop.bursty, 767);
    show.list.remove_all();
    fill_random(11);
    burst_point(show);
    EXPECT_EQ(show.list.size(), 11u);
    EXPECT_EQ(line(show, 10).xx, 1023);
}

TEST_F(Timeline, SweepStartsAtTheEdgesInGrey200AndDarkens) {
    show.zeit = -183.33340454101562f;
    script({100.9, 10, 5.5, 20});  // bottom x, its angle, top x, its angle
    opening(show);
    ASSERT_EQ(show.list.size(), 2u);
    EXPECT_EQ(line(show, 0).xx, 100);
    EXPECT_EQ(line(show, 0).yy, 768);
    EXPECT_EQ(line(show, 0).phi1, 10);
    EXPECT_EQ(line(show, 1).xx, 5);
    EXPECT_EQ(line(show, 1).yy, 0);
    EXPECT_EQ(line(show, 1).red, 200);
    // The expected value widens the float 0.1f, which is not the double 0.1, so that the
    // comparison can be exact.
    EXPECT_EQ(show.loop.sweepgrey, 200 - double(0.1f));
    EXPECT_EQ(show.loop.sweepy, double(0.6f));
    EXPECT_EQ(rng.requests, (std::vector<double>{1024, 360, 1024, 360}));

    show.zeit = 10600;  // exactly: the grey keeps falling, no flicker
    fill_random(4);
    opening(show);
    // The first call left the grey at about 199.9, which is cut to 199 here.
    EXPECT_EQ(line(show, 2).red, 199);
    EXPECT_EQ(canvas.count(Recorded::Kind::rect), 0u);
}

TEST_F(Timeline, OpeningFlickerAlternatesBlackAndWhiteWithSizesByS) {
    show.zeit = above(10600);
    // Differs from the random grey below, so the last check can tell which of the two the lines
    // took.
    show.loop.sweepgrey = 150;
    script({99.9});  // the random grey of this frame's lines
    const int s[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 3, 1};
    // Three draws for each rectangle: s, cut to a whole number, then x and y. The sides are 1024 /
    // s and 768 / s, also cut: s = 3 gives 341 by 256.
    for (int v : s) script({v + 0.99, 300.25, 200.75});
    fill_random(4);
    opening(show);
    const auto rects = draws(Recorded::Kind::rect);
    ASSERT_EQ(rects.size(), 11u);  // s = 0 makes none
    const int widths[] = {1024, 512, 341, 256, 204, 170, 146, 128, 113};
    const int heights[] = {768, 384, 256, 192, 153, 128, 109, 96, 85};
    for (size_t i = 0, drawn = 0; i < 12; ++i) {
        // A rectangle with s = 0 still uses up its three draws and its turn in the alternation, so
        // the one after it, at i = 10, is black again.
        if (s[i] == 0) continue;
        const Recorded& r = rects[drawn++];
        EXPECT_EQ(r.r, i % 2 ? 255 : 0) << i;  // black first
        EXPECT_EQ(r.c, widths[s[i] - 1]);
        EXPECT_EQ(r.d, heights[s[i] - 1]);
        EXPECT_EQ(r.a, 300.25);
        EXPECT_EQ(r.b, 200.75);
        EXPECT_NEAR(r.alpha, 0.2, 1e-7);
    }
    EXPECT_EQ(line(show, 0).red, 99);  // lines come after the flicker, in the random grey
}

TEST_F(Timeline, MidShowFlickerChanceGrowsWithB) {
    struct Case {
        float b;
        double u;
        bool draws;
    };
    // The chance draw is compared with 5 * b: for b = 1, 4.99 draws and 5 does not; the limits for
    // 0.1 and 10 are 0.5 and 50.
    const Case cases[] = {{1, 4.99, true}, {1, 5, false}, {0.1f, 0.49, true}, {10, 49.99, true}};
    for (const auto& c : cases) {
        canvas.ops.clear();
        canvas.set_alpha(1);
        show.b = c.b;
        script({c.u});
        // Without a flicker nothing more is queued, so a further draw would fail the test.
        if (c.draws) script({5.5, 1, 2});
        midshow_flicker(show);
        EXPECT_EQ(canvas.count(Recorded::Kind::rect), c.draws ? 1u : 0u) << c.b << " " << c.u;
        EXPECT_EQ(canvas.state.alpha, c.draws ? double(0.2f) : 1.0);  // nothing set when it does not draw
    }
}

TEST_F(Timeline, CueScheduleBoundsExcludeTheirEnds) {
    struct Case {
        float zeit;
        int clear;
        Blend blend;
        size_t made;
    };
    const Case cases[] = {
        {35900, 255, Blend::alpha, 0},   {above(35900), 10, Blend::alpha, 0}, {39000, 255, Blend::alpha, 0},
        {above(39000), 255, Blend::alpha, 1681}, {39017, 255, Blend::alpha, 0}, {60000, 255, Blend::alpha, 0},
        {above(60000), 0, Blend::light, 1681},   {above(158500), 0, Blend::alpha, 0},
    };
    for (const auto& c : cases) {
        Pcg32 real(5);
        // A new canvas starts with clear colour 0, so a 255 below was set by the show and not left
        // by the case before.
        RecordingCanvas fresh_canvas;
        Show fresh(fresh_canvas, real);
        fresh.zeit = c.zeit;
        cue_schedule(fresh);
        EXPECT_EQ(fresh_canvas.state.clear_r, c.clear) << c.zeit;
        EXPECT_EQ(fresh_canvas.state.blend, c.blend) << c.zeit;
        EXPECT_EQ(fresh.list.size(), c.made) << c.zeit;
    }
}

TEST_F(Timeline, BeatBurstUsesTheIntensityBeforeThisPassRamp) {
    Pcg32 real(5);
    Show fresh(canvas, real);
    fresh.zeit = 56901.33984375f;
    fresh.b = 1.47875f;
    cue_schedule(fresh);
    ASSERT_EQ(fresh.list.size(), 1681u);
    const auto& first = dynamic_cast<const tb&>(fresh.list[0]);
    EXPECT_EQ(first.xfakt, -15);
    EXPECT_EQ(first.yfakt, 15);
    EXPECT_EQ(fresh.b, static_cast<float>(double(1.47875f) + 0.02f));
    EXPECT_EQ(fresh.loop.grey, 1);
    // Index 1680 is the last row of the last of 41 columns: 40 * 19 = 760 down, and 40 * 25 = 1000
    // across.
    const auto& last = dynamic_cast<const tb&>(fresh.list[1680]);
    EXPECT_EQ(last.x, 1000);  // column by column, each top to bottom
    EXPECT_EQ(last.y, 760);
    EXPECT_EQ(dynamic_cast<const tb&>(fresh.list[1]).y, 19);
}

TEST_F(Timeline, InitialIntensityGivesDivisors49) {
    Pcg32 real(5);
    Show fresh(canvas, real);
    fresh.zeit = 39000.5f;
    cue_schedule(fresh);
    // The two divisors have opposite signs, and both have changed sign by the time b reaches the
    // 1.47875 of the test above.
    const auto& first = dynamic_cast<const tb&>(fresh.list[0]);
    EXPECT_EQ(first.xfakt, 49);
    EXPECT_EQ(first.yfakt, -49);
}

TEST_F(Timeline, MotionStepReversesAndShrinksTheAngleDivisor) {
    show.b = 0.1f;
    // Queues nothing: the motion step may draw no random number.
    fill_random(0);
    orbit_motion(show);
    EXPECT_EQ(show.loop.radius, double(0.8f));
    // The step raises b first, rounding it to a float, and then turns by b / 2: 0.1 becomes
    // 0.1001, and the angle goes from 1 to about 1.05.
    EXPECT_EQ(show.loop.angle, 1 + double(static_cast<float>(0.1f * double(1.001f))) / 2);
    // 11.995 * 1.001 is about 12.007.
    show.b = 11.995f;  // crosses 12 in this step, so angdiv already shrinks
    orbit_motion(show);
    EXPECT_GT(show.b, 12);
    EXPECT_EQ(show.loop.angdiv, 2 - double(0.003f));
    // From 626 the leg ends in the second step, not the first. With the counter at 8 the same
    // happens from 719, so the length of a leg depends on the counter.
    show.loop.legframes = 626;
    orbit_motion(show);
    EXPECT_EQ(show.counter, 0);
    orbit_motion(show);
    EXPECT_EQ(show.counter, 1);
    EXPECT_EQ(show.loop.legframes, 0);
    EXPECT_LT(show.loop.radstep, 0);
    show.counter = 8;
    show.loop.legframes = 719;
    orbit_motion(show);
    EXPECT_EQ(show.counter, 8);
    orbit_motion(show);
    EXPECT_EQ(show.counter, 9);
}

TEST_F(Timeline, CreditsAfterExactly165000OnlyInBlackAtScaleTwo) {
    show.zeit = 165000;
    draw_credits(show);
    EXPECT_TRUE(canvas.ops.empty());
    // Leaves a rotation and an alpha behind, as an effect might; the credits must set their own.
    canvas.set_rotation(33);
    canvas.set_alpha(0.2);
    show.zeit = above(165000);
    draw_credits(show);
    ASSERT_EQ(canvas.ops.size(), 2u);
    for (const auto& t : canvas.ops) {
        EXPECT_EQ(t.alpha, 1);
        EXPECT_EQ(t.sx, 2);
        EXPECT_EQ(t.sy, 2);
        EXPECT_EQ(t.r, 0);
        EXPECT_EQ(t.rotation, 0);
        EXPECT_EQ(t.a, 306);
    }
    EXPECT_EQ(canvas.ops[0].text, "  MUSIC: 'RERA' BY K7S");
    EXPECT_EQ(canvas.ops[0].b, 228);
    EXPECT_EQ(canvas.ops[1].text, "PROGRAM: JEX");
    EXPECT_EQ(canvas.ops[1].b, 304);
}

// Every line of the late colour row has its own three colour draws, made just before the line.
TEST_F(Timeline, LateColourDrawsThreeFreshValuesForEveryLine) {
    show.zeit = above(60000);
    show.b = 4.5f;  // five lines
    for (int i = 0; i < 5; ++i) script({10.0 + i, 100.0 + i, 200.0 + i, 7.0 * i});  // red, green, blue, then the line's angle
    orbit_emission(show);
    ASSERT_EQ(show.list.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const tl& t = line(show, size_t(i));
        EXPECT_EQ(t.red, 10 + i) << i;
        EXPECT_EQ(t.green, 100 + i) << i;
        EXPECT_EQ(t.blue, 200 + i) << i;
        EXPECT_EQ(t.phi1, 7.0f * i) << i;
    }
    // Five lines at four draws each use up all 20 values.
    EXPECT_EQ(rng.left(), 0u);
}

// The closing grid draws each rectangle's two divisors just before making it, then the
// rectangle its own five values.
TEST_F(Timeline, ClosingGridDrawsEachRectanglesOwnDivisors) {
    constexpr int rects = 41 * 41;
    // Seven values for each rectangle, the first two being its divisors. They follow different
    // sequences, so swapped or shifted draws show up at once: k = 1 expects 1 and 7.
    for (int k = 0; k < rects; ++k) script({k % 50 + 0.5, (k * 7) % 50 + 0.25, 1, 2, 0.5, 3, 1});
    rectangle_grid(show);
    ASSERT_EQ(show.list.size(), size_t(rects));
    for (int k = 0; k < rects; ++k) {
        const auto& t = dynamic_cast<const tb&>(show.list[size_t(k)]);
        ASSERT_EQ(t.xfakt, k % 50) << k;
        ASSERT_EQ(t.yfakt, (k * 7) % 50) << k;
        ASSERT_EQ(t.sizex, 26) << k;
    }
    EXPECT_EQ(rng.requests.size(), size_t(rects) * 7);
}

// The flicker sets only colour and alpha: its rectangles turn and scale as the last object left
// the drawing state.
TEST_F(Timeline, FlickerDrawsWithTheRotationAndScaleLeftInForce) {
    canvas.set_rotation(33);
    canvas.set_scale(0.5, 0.25);
    show.b = 1;
    script({0, 5.5, 1, 2});  // a flicker, s = 5, its place
    midshow_flicker(show);
    show.zeit = above(10600);
    script({99.9});
    for (int i = 0; i < 12; ++i) script({1.5, 3, 4});
    fill_random(4);
    opening(show);
    const auto rects = draws(Recorded::Kind::rect);
    // One from the mid-show flicker and twelve from the opening, where every s is 1.
    ASSERT_EQ(rects.size(), 13u);
    for (const auto& r : rects) {
        EXPECT_EQ(r.rotation, 33);
        EXPECT_EQ(r.sx, 0.5);
        EXPECT_EQ(r.sy, 0.25);
    }
}

// Blocks are made column by column, each column top to bottom: the later ones lie on top.
TEST_F(Timeline, BlockGridIsMadeColumnByColumn) {
    fill_random(441 * 5);
    block_grid(show);
    ASSERT_EQ(show.list.size(), 441u);
    for (size_t i = 0; i < 441; ++i) {
        const auto& block = dynamic_cast<const tbb&>(show.list[i]);
        // Index i is column i / 21 and row i % 21: block 22 stands at 51, 38 and the last, 440, at
        // 1020, 760.
        EXPECT_EQ(block.x, 51.0f * float(i / 21)) << i;
        EXPECT_EQ(block.y, 38.0f * float(i % 21)) << i;
    }
}
