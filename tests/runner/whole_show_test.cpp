// One whole show, all 10212 passes, headless: a seeded generator and a canvas that keeps a short
// log per pass. Checks the figures of the show's timeline.
#include "effects/tb.h"
#include "effects/tbb.h"
#include "effects/tl.h"
#include "runner/landmarks.h"
#include "runner/show_runner.h"
#include "state/show_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace lightshow;

namespace {

// One record per pass, filled at two moments: clear() stores what the cue schedule left behind,
// and LoggingScreen::render() stores the state at the end of the pass. The draw counts and texts
// collect in between.
struct PassLog {
    float zeit_before = 0;         // as the cue schedule and object pass saw it
    int clear = -1;                // grey level of the clear (all three channels are checked equal)
    Blend blend_at_clear = Blend::alpha;
    Blend blend_at_present = Blend::alpha;
    size_t list_at_clear = 0;      // after the cue schedule
    size_t list_at_present = 0;
    int pass_draws = 0;            // rectangles and lines of the object pass
    int later_rects = 0;           // rectangles drawn after the object pass (flicker)
    std::vector<std::string> texts;
    float b_at_present = 0;
    int32_t counter = 0;
    double grey = 0, fade = 0, angdiv = 0;
    // Stays 0 when the cue schedule added nothing, or when the first object it added is not a tb.
    int32_t first_new_xfakt = 0, first_new_yfakt = 0;  // of a burst made by the cue schedule
    float b_before = 0;
};

// Writes into the last element of passes, the record of the pass now running. Colours, alpha,
// rotation, scale and line width are dropped because no test here looks at them.
class LoggingCanvas final : public Canvas {
public:
    // Must be set before the first frame runs, since clear() and in_object_pass() read the clock
    // through it.
    const Show* show = nullptr;
    // Starts with one open record, so that back() is valid for the first clear; render() appends
    // the next one.
    std::vector<PassLog> passes{1};
    // The clock advances right after the object pass.
    bool in_object_pass() const { return show->zeit == passes.back().zeit_before; }

    void set_clear_colour(int r, int g, int b) override {
        EXPECT_TRUE(r == g && g == b);
        clear_ = r;
    }
    // Comes after the cue schedule and before the object pass, so the clock and list size taken
    // here separate what the schedule did from what the pass did.
    void clear() override {
        PassLog& p = passes.back();
        p.zeit_before = show->zeit;
        p.clear = clear_;
        p.blend_at_clear = blend_;
        p.list_at_clear = show->list.size();
        if (passes.size() > 1 && p.list_at_clear > passes[passes.size() - 2].list_at_present) {
            // New objects go to the end of the list, so the size at the previous present is the
            // index of the first one added since.
            const size_t first_new = passes[passes.size() - 2].list_at_present;
            if (const auto* t = dynamic_cast<const tb*>(&show->list[first_new])) {
                p.first_new_xfakt = t->xfakt;
                p.first_new_yfakt = t->yfakt;
            }
        }
    }
    void set_blend(Blend mode) override { blend_ = mode; }
    void set_colour(int, int, int) override {}
    void set_alpha(double) override {}
    void set_rotation(double) override {}
    void set_scale(double, double) override {}
    void set_line_width(double) override {}
    void fill_rect(double, double, double, double) override {
        // The clock tells the two kinds of rectangle apart: while it still equals the value saved
        // at the clear, the object pass is running. The exact float comparison works because the
        // saved value is a copy of the same variable.
        in_object_pass() ? ++passes.back().pass_draws : ++passes.back().later_rects;
    }
    // Lines count towards the object pass without a look at the clock.
    void line(double, double, double, double) override { ++passes.back().pass_draws; }
    void text(std::string_view s, double, double) override { passes.back().texts.emplace_back(s); }
    Blend blend() const { return blend_; }

private:
    int clear_ = 0;
    Blend blend_ = Blend::alpha;
};

// Closes each pass's record in render(), not in present(). Times are measured from the end of one
// render to the start of the next, so the bookkeeping done here is not counted as show work.
struct LoggingScreen final : Screen {
    LoggingCanvas& canvas;
    const Show& show;
    size_t max_objects = 0;
    double heaviest_ms = 0, last_ms = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    LoggingScreen(LoggingCanvas& c, const Show& s) : canvas(c), show(s) {}

    void present() override {}
    void render(const Batch&) override {
        const auto now = std::chrono::steady_clock::now();
        heaviest_ms = std::max(heaviest_ms, std::chrono::duration<double, std::milli>(now - started).count());
        PassLog& p = canvas.passes.back();
        p.blend_at_present = canvas.blend();
        p.list_at_present = show.list.size();
        max_objects = std::max(max_objects, p.list_at_present);
        p.b_at_present = show.b;
        p.counter = show.counter;
        p.grey = show.loop.grey;
        p.fade = show.loop.fade;
        p.angdiv = show.loop.angdiv;
        // Everything drawn from here on belongs to the next pass, so p, which this call may leave
        // dangling, must not be used below.
        canvas.passes.emplace_back();
        started = std::chrono::steady_clock::now();
    }
    int escape_hits() override { return 0; }
};

class WholeShow : public ::testing::Test {
protected:
    // The show runs once for all the tests below, which only read its log. The objects are static
    // because log_ keeps pointing into the canvas after this function returns.
    static void SetUpTestSuite() {
        static LoggingCanvas canvas;
        static ShowRunner runner(reference_seed, &canvas);
        const Show& show = runner.show();
        // The show exists only once the runner is built, and the runner needs the canvas first, so
        // the pointer is filled in between construction and the run.
        canvas.show = &show;
        static LoggingScreen screen(canvas, show);
        const auto t0 = std::chrono::steady_clock::now();
        run_every_frame(runner, screen);
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        canvas.passes.pop_back();  // the one begun after the last present
        // The two white frames before the first pass.
        for (int flash = 0; flash < 2; ++flash) {
            EXPECT_EQ(canvas.passes.front().clear, 255);
            EXPECT_EQ(canvas.passes.front().pass_draws + canvas.passes.front().later_rects, 0);
            // Erasing the front twice moves the first real pass to index 0, which pass(1) relies
            // on.
            canvas.passes.erase(canvas.passes.begin());
        }
        log_ = &canvas.passes;
        end_zeit_ = show.zeit;
        std::printf("whole show: %zu passes in %.2f s; at most %zu live objects; heaviest pass %.3f ms\n",
                    log_->size(), total, screen.max_objects, screen.heaviest_ms);
    }
    // Pass numbers count from 1, as the show's figures do.
    static const PassLog& pass(int n) { return (*log_)[n - 1]; }
    static int passes() { return static_cast<int>(log_->size()); }

    static inline const std::vector<PassLog>* log_ = nullptr;
    static inline float end_zeit_ = 0;
};

}  // namespace

TEST_F(WholeShow, EndsByItselfAfterPass10212) {
    EXPECT_EQ(passes(), 10212);
    // The clock ends on its first value above 170000: one step of about 16.67 earlier it stood
    // near 169987.3.
    EXPECT_EQ(end_zeit_, 170003.9375f);
}

// Walks all the passes once with next pointing at the burst still to come, so an extra, missing or
// misplaced burst fails. Pass n sees the clock after n - 1 steps: pass 733 sees the value that 732
// steps give.
TEST_F(WholeShow, GridsBurstInTheirPassesOnly) {
    struct Burst {
        int pass;
        float zeit;
    };
    const Burst bursts[] = {{733, 12000.0078125f}, {734, 12016.6748046875f}, {2354, 39016.609375f},
                            {2707, 44900.40234375f}, {3067, 50900.87109375f}, {3427, 56901.33984375f},
                            {3613, 60001.58203125f}};
    size_t next = 0;
    for (int n = 2; n <= passes(); ++n) {
        // The sizes are unsigned, so the min keeps the difference at 0 when the list shrank, as it
        // does when pass 9511 empties it.
        const size_t made = pass(n).list_at_clear - std::min(pass(n).list_at_clear, pass(n - 1).list_at_present);
        if (next < std::size(bursts) && n == bursts[next].pass) {
            EXPECT_EQ(made, 1681u) << "pass " << n;
            EXPECT_EQ(pass(n).zeit_before, bursts[next].zeit) << "pass " << n;
            ++next;
        } else {
            EXPECT_EQ(made, 0u) << "pass " << n;
        }
    }
    EXPECT_EQ(next, std::size(bursts));
}

// As b rises from 0.50595 to 1.47875 the size of the factors falls from 45 to 15. Their sign
// changes from beat to beat, and yfakt is the opposite of xfakt; the opening burst in pass 733 has
// 50 for both.
TEST_F(WholeShow, BeatBurstsDriftFasterAsTheIntensityGrows) {
    struct Beat {
        int pass;
        double b;
        int xfakt, yfakt;
    };
    const Beat beats[] = {{2354, 0.50595, 45, -45}, {2707, 0.72002, -41, 41}, {3067, 1.03185, 32, -32},
                          {3427, 1.47875, -15, 15}};
    for (const auto& beat : beats) {
        // The b a burst is made with is the one the previous pass left, hence pass - 1.
        EXPECT_NEAR(pass(beat.pass - 1).b_at_present, beat.b, 5e-6) << beat.pass;
        EXPECT_EQ(pass(beat.pass).first_new_xfakt, beat.xfakt) << beat.pass;
        EXPECT_EQ(pass(beat.pass).first_new_yfakt, beat.yfakt) << beat.pass;
    }
    EXPECT_EQ(pass(733).first_new_xfakt, 50);
    EXPECT_EQ(pass(733).first_new_yfakt, 50);
}

TEST_F(WholeShow, BackgroundAndBlendFollowTheCueSchedule) {
    for (int n = 1; n <= passes(); ++n) {
        // White unless a later line overrides it. Each of the four dark grey windows ends on the
        // pass just before a beat burst, for example 2353 before 2354.
        int want = 255;
        if (n >= 2168 && n <= 2353) want = 10;
        if (n >= 2527 && n <= 2706) want = 30;
        if (n >= 2887 && n <= 3066) want = 50;
        if (n >= 3247 && n <= 3426) want = 70;
        if (n >= 3613 && n < 9344) want = 0;
        // The grey level is cut down to a whole number: pass 9511 gives 167 * 1.5 = 250.5, so 250,
        // and pass 9513 gives 253.5, so 253.
        if (n >= 9344 && n < 9514) want = static_cast<int>((n - 9344) * 1.5);
        ASSERT_EQ(pass(n).clear, want) << "pass " << n;
        // The light blend outlasts the fade to white: the background is 255 from pass 9514, the
        // blend returns to alpha in pass 9523.
        const Blend blend = n >= 3613 && n < 9523 ? Blend::light : Blend::alpha;
        ASSERT_EQ(pass(n).blend_at_clear, blend) << "pass " << n;
        ASSERT_EQ(pass(n).blend_at_present, blend) << "pass " << n;
    }
    EXPECT_EQ(pass(9511).clear, 250);
    EXPECT_EQ(pass(9513).clear, 253);
    EXPECT_EQ(pass(9514).zeit_before, 158350.296875f);
    EXPECT_EQ(pass(9523).zeit_before, 158500.34375f);
    EXPECT_EQ(pass(9344).zeit_before, 155516.078125f);
    EXPECT_EQ(pass(3613).zeit_before, 60001.58203125f);
}

TEST_F(WholeShow, IntensityRampRunsInPasses3427To3612) {
    EXPECT_EQ(pass(3426).grey, 0);
    EXPECT_EQ(pass(3427).grey, 1);
    // One step per pass, both ends included: 3612 - 3427 + 1 = 186. After that the value stays.
    EXPECT_EQ(pass(3612).grey, 186);
    EXPECT_EQ(pass(passes()).grey, 186);
    // The ramp adds 0.02 on top of the motion step's growth.
    const double ramp_step = pass(3500).b_at_present - pass(3499).b_at_present;
    // The expected step follows from b becoming (b + 0.02) * 1.001, the ramp first and the growth
    // second. The last term, 0.00002, exists only in that order, and the tolerance is tight enough
    // to notice its absence.
    EXPECT_NEAR(ramp_step, 0.02 + pass(3499).b_at_present * 0.001 + 0.02 * 0.001, 1e-5);
}

TEST_F(WholeShow, ClosingFadeEmptiesTheListOnceInPass9511) {
    EXPECT_GT(pass(9510).list_at_present, 441u);  // the block grid is still there
    EXPECT_EQ(pass(9511).list_at_clear, 0u);
    EXPECT_EQ(pass(9511).pass_draws, 0);
    // The fade is logged at the end of the pass, one step of 1.5 beyond what the clear used: 250.5
    // became 252. It stops at 255.
    EXPECT_EQ(pass(9511).fade, 252);
    EXPECT_EQ(pass(9512).fade, 253.5);
    EXPECT_EQ(pass(9513).fade, 255);
    EXPECT_EQ(pass(passes()).fade, 255);
    for (int n = 2; n <= passes(); ++n)  // the cue schedule removes objects in no other pass
        if (n != 9511) {
            ASSERT_GE(pass(n).list_at_clear, pass(n - 1).list_at_present) << n;
        }
}

// Counts what the list gained between the clear and the present, which leaves out the cue
// schedule's bursts. The difference is signed because objects may also leave the list in that
// time.
TEST_F(WholeShow, ScreenGridsInTheirOneFrameEach) {
    for (int n = 2; n <= passes(); ++n) {
        const long made = long(pass(n).list_at_present) - long(pass(n).list_at_clear);
        // The clock moves on in mid-pass, so the value that later steps see is worked out again
        // from the logged one. The same float arithmetic gives the same bits, which makes the
        // equality tests below valid.
        const float after = advanced(pass(n).zeit_before);
        if (after == 129508.6875f) {
            EXPECT_GE(made, 441) << n;  // with this pass's coloured lines
            EXPECT_LT(made, 441 + 14) << n;
        } else if (after == 158700.40625f) {
            EXPECT_GE(made, 1681) << n;
            EXPECT_LT(made, 1681 + 14) << n;
        } else {
            EXPECT_LT(made, 200) << n;
        }
    }
}

TEST_F(WholeShow, ReversalsOfTheOrbitingPoint) {
    // Motion frames begin in pass 732; the 628th motion frame makes the first reversal, the
    // 5024th the eighth, and from then on every 721st.
    EXPECT_EQ(pass(731 + 627).counter, 0);
    // Each reversal is pinned by the pass before it and the pass it falls in. The first eight fit
    // a spacing of 628, since 8 * 628 = 5024.
    EXPECT_EQ(pass(731 + 628).counter, 1);
    EXPECT_EQ(pass(731 + 5023).counter, 7);
    EXPECT_EQ(pass(731 + 5024).counter, 8);
    EXPECT_EQ(pass(731 + 5024 + 720).counter, 8);
    EXPECT_EQ(pass(731 + 5024 + 721).counter, 9);
    // Growth by a thousandth takes a b of 12 to 12.012, so this limit leaves room for a single
    // step past 12.
    EXPECT_LT(pass(passes()).b_at_present, 12.013f);
    EXPECT_LT(pass(passes()).angdiv, 0.8);  // b passed 12 and angdiv came to rest
    EXPECT_GT(pass(passes()).angdiv, 0.797);
}

TEST_F(WholeShow, CreditsInTheLast301Passes) {
    for (int n = 1; n <= passes(); ++n) {
        if (n >= 9912) {
            // Comparing the whole vector fixes the number, order and exact spacing of the texts.
            // Passes 9912 to 10212, both included, make 301.
            ASSERT_EQ(pass(n).texts, (std::vector<std::string>{"  MUSIC: 'RERA' BY K7S", "PROGRAM: JEX"})) << n;
        } else {
            ASSERT_TRUE(pass(n).texts.empty()) << n;
        }
    }
}

TEST_F(WholeShow, FlickerOnlyInItsWindows) {
    int opening = 0, midshow = 0;
    for (int n = 1; n <= passes(); ++n) {
        const float after = advanced(pass(n).zeit_before);
        if (after > 10600 && after < 12000) {
            opening += pass(n).later_rects;
            EXPECT_LE(pass(n).later_rects, 12);
            EXPECT_GE(pass(n).later_rects, 6);  // twelve draws, each without size one time in ten
        } else if (after > 12000 && after < 60000) {
            midshow += pass(n).later_rects;
            EXPECT_LE(pass(n).later_rects, 1);
        } else {
            EXPECT_EQ(pass(n).later_rects, 0) << n;
        }
    }
    EXPECT_GT(opening, 0);
    // The per-pass limit of one rectangle would also accept none at all, so the total shows that
    // the flicker really happened.
    EXPECT_GT(midshow, 100);
}
