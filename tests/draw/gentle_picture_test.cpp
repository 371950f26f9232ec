// The gentle mode over the CPU renderer's picture, measured by the flash analyzer on what it
// shows.
#include "draw/batch.h"
#include "draw/cpu_renderer.h"
#include "draw/gentle_picture.h"
#include "draw/picture_scale.h"
#include "flashes/analyzer.h"
#include "flashes/flash_rules.h"
#include "flashes/limiter_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace lightshow;

namespace {

constexpr float ease_frames = flashes::limiter::ease_frames;

// The largest difference of one channel.
int max_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

// The picture as 8-bit RGB, as it is shown.
std::vector<uint8_t> rgb_of(const Picture& picture) { return PictureScaler(picture_width, picture_height).scale(picture); }

class GentlePictureTest : public ::testing::Test {
protected:
    // Frame `f` of a clip, drawn by `draw`, as the gentle mode shows it and as drawn.
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> frame(int f, const std::function<void(Batch&, int)>& draw) {
        Batch b;
        draw(b, f);
        drawer_.draw(b);
        return {rgb_of(gentle_->limit(drawer_.picture())), rgb_of(drawer_.picture())};
    }
    // A gentle mode started afresh, as a viewer turning it on.
    void restart() { gentle_ = std::make_unique<GentlePicture>(2); }

    // Plays `frames` frames of a clip, each shown gently within a level of the drawn one (the
    // test stops at the first that is not); `drawn` reads the clip as drawn.
    void expect_unchanged(const std::function<void(Batch&, int)>& draw, int frames, flashes::Analyzer& drawn) {
        for (int f = 0; f < frames; ++f) {
            const auto [gentle, plain] = frame(f, draw);
            drawn.add(plain.data());
            ASSERT_LE(max_difference(gentle, plain), 1) << "frame " << f;
        }
    }

    CpuRenderer drawer_{2};
    std::unique_ptr<GentlePicture> gentle_ = std::make_unique<GentlePicture>(2);
};

// The 8-bit grey of relative luminance `l`.
int grey_of(double l) {
    return int(std::lround(255 * (l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055)));
}

// Black and white at 10 Hz: the grey of frame `f`, three frames each.
int flashing(int f) { return (f / 3) % 2 ? 255 : 0; }

void clear_to(Batch& b, int grey) {
    b.set_clear_colour(grey, grey, grey);
    b.clear();
}

// Vertical black and white stripes `width` pixels wide, moved `speed` pixels a frame.
std::function<void(Batch&, int)> stripes(int width, int speed) {
    return [=](Batch& b, int f) {
        clear_to(b, 0);
        b.set_colour(255, 255, 255);
        for (int x = (f * speed) % (2 * width) - 2 * width; x < 1024; x += 2 * width) b.fill_rect(x, 0, width, 768);
    };
}

}  // namespace

TEST_F(GentlePictureTest, HazardousClipsAreShownWithinThreeFlashesASecond) {
    struct Clip {
        const char* what;
        std::function<void(Batch&, int)> draw;
    };
    const Clip clips[] = {
        {"black and white, a change every frame", [](Batch& b, int f) { clear_to(b, f % 2 ? 255 : 0); }},
        {"black and white at 10 Hz", [](Batch& b, int f) { clear_to(b, flashing(f)); }},
        {"grey 60 and white at 8 Hz", [](Batch& b, int f) { clear_to(b, (f * 16 / 60) % 2 ? 255 : 60); }},
        {"stripes sliding by", stripes(8, 4)},
        // Each place turns eight times a second, the squares' edges turn a tenth of the picture in
        // any frame: flicker out of step, which only the places counting their own transitions see.
        {"a grid of dark squares sweeping over white",
         [](Batch& b, int f) {
             clear_to(b, 255);
             b.set_colour(0, 0, 0);
             for (int y = 0; y < 768; y += 120)
                 for (int x = (8 * f) % 120 - 120; x < 1024; x += 120) b.fill_rect(x, y, 96, 96);
         }},
        // A quarter of the picture exactly, in bands of 16 rows each at 10 Hz, a third of them
        // turning in any frame: it flashes by the places counting their own transitions alone,
        // and an area of a quarter counts.
        {"a quarter of the picture exactly, flickering in bands out of step",
         [](Batch& b, int f) {
             clear_to(b, 0);
             b.set_colour(255, 255, 255);
             for (int band = 0; band < 12; ++band)
                 if ((f + band) / 3 % 2) b.fill_rect(0, 16 * band, 1024, 16);
         }},
        // Thirds of the picture's 16x16 blocks turning in turn, a third in every frame of a burst of
        // nine each second: each block turns three times a second, the picture nine.
        {"thirds of the blocks turning in turn, in a burst each second",
         [](Batch& b, int f) {
             clear_to(b, 0);
             b.set_colour(255, 255, 255);
             const int t = f % 60;
             for (int by = 0; by < 48; ++by)
                 for (int bx = 0; bx < 64; ++bx) {
                     const int set = (bx + by) % 3, flips = 3 * (f / 60) + (t < 9 ? t / 3 + (t % 3 >= set) : 3);
                     if (flips % 2) b.fill_rect(16 * bx, 16 * by, 16, 16);
                 }
         }},
        // Each pixel flashes on its own, the mean of any area hardly: only the pixels' reading
        // fails it, and the limiter, deciding on blocks, must still hold them together.
        {"noise: a random half of the pixels white each frame",
         [](Batch& b, int f) {
             clear_to(b, 0);
             b.set_colour(255, 255, 255);
             uint32_t state = 2654435761u * uint32_t(f + 1);
             for (int y = 0; y < 768; y += 2)
                 for (int x = 0; x < 1024; x += 2) {
                     state = state * 1664525u + 1013904223u;
                     if (state >> 31) b.fill_rect(x, y, 2, 2);
                 }
         }},
    };
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip.what);
        restart();
        flashes::Analyzer shown(1024, 768), drawn(1024, 768);
        for (int f = 0; f < 120; ++f) {
            const auto [gentle, plain] = frame(f, clip.draw);
            shown.add(gentle.data());
            drawn.add(plain.data());
            if (f == 1) {
                EXPECT_LE(max_difference(gentle, plain), 1) << "the first change is shown whole: a cut stays a cut";
            }
        }
        EXPECT_FALSE(drawn.report().failing().empty()) << "the clip itself flashes";
        for (const auto* s : shown.report().failing())
            for (size_t r = 0; r < flashes::readings.size(); ++r)
                if (s->by_reading[r].fails())
                    ADD_FAILURE() << "second " << s->second << ", " << flashes::name_of(flashes::readings[r]) << ": "
                                  << s->by_reading[r].flashes << " flashes";
    }
}

TEST_F(GentlePictureTest, SafePicturesPassUnchanged) {
    struct Clip {
        const char* what;
        std::function<void(Batch&, int)> draw;
        bool within_every_reading = true;  // of the analyzer, as drawn
    };
    const Clip clips[] = {
        {"a slow fade, a rectangle moving across it, and once a short white flash of three frames",
         [](Batch& b, int f) {
             clear_to(b, f);
             b.set_colour(0, 0, 0);
             b.fill_rect(10 + 5 * f, 300, 80, 60);
             if (f >= 90 && f < 93) {
                 b.set_colour(255, 255, 255);
                 b.fill_rect(0, 0, 1024, 768);
             }
         }},
        // Enough of the picture to count as turning at once for the limiter, too little to be a
        // flashing area: it goes over its budget, and may.
        {"a sixth of the screen flickering at 10 Hz",
         [](Batch& b, int f) {
             clear_to(b, 90);
             b.set_colour(flashing(f), flashing(f), flashing(f));
             b.fill_rect(0, 0, 448, 288);
         }},
        // Under the flashing area, if only just: no transition of it counts, so none is held. The
        // analyzer's 64x64 blocks that its edges cross count whole, a third of the picture.
        {"a band across a fifth of the screen flickering at 10 Hz",
         [](Batch& b, int f) {
             clear_to(b, 90);
             b.set_colour(flashing(f), flashing(f), flashing(f));
             b.fill_rect(0, 304, 1024, 160);
         },
         false},
        // Each band's own light makes six transitions within 40 frames, the second band's starting
        // 45 frames after the first's: both go over their budget within a second, but no second
        // holds six of both, so that no quarter of the picture flashes more than its budget.
        {"two bands a fifth of the screen each, flashing three times in turn",
         [](Batch& b, int f) {
             clear_to(b, 0);
             b.set_colour(255, 255, 255);
             for (const auto& [top, start] : {std::pair{96, 10}, std::pair{432, 55}})
                 if (f >= start && f < start + 48 && (f - start) / 8 % 2 == 0) b.fill_rect(0, top, 1024, 144);
         }},
        // Each band over its budget by one reading only, in frames of its own: the first by turning
        // points (its way down wavers, so that no run of it adds up to a transition), the second by
        // runs (it climbs in steps that turning points see as one). By each reading a fifth of the
        // picture flashes too often, too little to be a flashing area, though together two fifths.
        {"a fifth of the screen over its budget by turning points, another fifth by runs",
         [](Batch& b, int f) {
             const int t = f % 20, r = (f + 35) % 40;
             const double turns = t < 5 ? 0.44 : t < 8 ? 0.36 : t < 11 ? 0.41 : 0.33;  // down by way of a wiggle
             const double runs = r < 8 ? 0.30 : 0.42 + 0.09 * ((r - 8) / 12) - ((r - 8) % 12 >= 8 ? 0.03 : 0.0);  // up in steps
             clear_to(b, grey_of(0.3));
             for (const auto& [x, l] : {std::pair{0, turns}, std::pair{512, runs}}) {
                 b.set_colour(grey_of(l), grey_of(l), grey_of(l));
                 b.fill_rect(x, 0, 208, 768);
             }
         }},
    };
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip.what);
        restart();
        flashes::Analyzer drawn(1024, 768);
        ASSERT_NO_FATAL_FAILURE(expect_unchanged(clip.draw, 200, drawn));
        if (clip.within_every_reading) {
            EXPECT_TRUE(drawn.report().failing().empty()) << "the clip itself is within the limit";
        }
    }
}

// A grey wavering up and down every 26 frames so that turning points and runs find their
// transitions in different frames: five in any second by each reading, ten by either.
int wavering(int f) {
    static const double wave[26] = {0,    0,    0,    0,    0,    0.08, 0.08, 0.05, 0.05, 0.13, 0.13, 0.25, 0.25,
                                    0.25, 0.25, 0.25, 0.25, 0.25, 0.17, 0.17, 0.20, 0.20, 0.12, 0.12, 0,    0};
    return grey_of(wave[f % 26]);
}

// Each reading's count keeps within its own budget, as the analyzer counts it, and nothing is held:
// the blocks counting together, and the groups counting their own transitions.
TEST_F(GentlePictureTest, EachReadingCountsAgainstItsOwnBudget) {
    struct Clip {
        const char* what;
        std::function<void(Batch&, int)> draw;
        const char* reading;  // that finds 2.5 flashes a second in it, by turning points and by runs
    };
    const Clip clips[] = {
        {"the whole picture wavering", [](Batch& b, int f) { clear_to(b, wavering(f)); }, "16x16"},
        // Out of step, one band turning at a time, a fifth of the picture each: only the places
        // counting their own transitions see them.
        {"bands wavering out of step",
         [](Batch& b, int f) {
             const int top[] = {0, 160, 320, 480, 624, 768}, delay[] = {0, 1, 4, 5, 8};
             for (int band = 0; band < 5; ++band) {
                 const int grey = wavering(f + 26 - delay[band]);
                 b.set_colour(grey, grey, grey);
                 b.fill_rect(0, top[band], 1024, top[band + 1] - top[band]);
             }
         },
         "16x16 local"},
    };
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip.what);
        restart();
        flashes::Analyzer drawn(1024, 768);
        ASSERT_NO_FATAL_FAILURE(expect_unchanged(clip.draw, 180, drawn));
        for (size_t r = 0; r < flashes::readings.size(); ++r) {
            const std::string name = flashes::name_of(flashes::readings[r]);
            if (name != clip.reading && name != std::string(clip.reading) + " runs") continue;
            for (const auto& second : drawn.report().seconds)
                EXPECT_EQ(second.by_reading[r].flashes, 2.5) << "the clip as meant: " << name << ", second " << second.second;
        }
        EXPECT_TRUE(drawn.report().failing().empty()) << "the clip itself is within the limit";
    }
}

// A held area eases back to the drawn picture over half a second from the last frame that held
// it, steadily. After a flashing second the picture turns every frame between two colours of one
// light (no flash), whose channels' means are the flashing second's: held, an area shows their
// running mean, which follows the turn by a few hundredths of it; eased back, all of it.
TEST_F(GentlePictureTest, AHeldAreaEasesBackToTheDrawnPicture) {
    constexpr uint8_t colours[2][3] = {{0, 219, 0}, {255, 150, 255}};
    const auto light = [&](int i) { return flashes::luminance(colours[i][0], colours[i][1], colours[i][2]); };
    ASSERT_NEAR(light(0), light(1), 0.01) << "the turn between the colours is no flash";
    constexpr int flashing_frames = flashes::frames_per_second;
    const auto clip = [&](Batch& b, int f) {
        if (f < flashing_frames) return clear_to(b, flashing(f));
        b.set_clear_colour(colours[f % 2][0], colours[f % 2][1], colours[f % 2][2]);
        b.clear();
    };
    // Each frame's share, by its number, of the drawn turn of red from the frame before (in linear
    // light) that the gentle picture shows; from the second frame of the turns to the first frame
    // shown as drawn.
    const size_t red = (size_t(384) * 1024 + 512) * 3;
    std::vector<double> share(flashing_frames + 1);
    std::vector<uint8_t> last_gentle, last_plain;
    int drawn = -1;
    for (int f = 0; f < 3 * flashing_frames && drawn < 0; ++f) {
        auto [gentle, plain] = frame(f, clip);
        if (f > flashing_frames) {
            share.push_back((flashes::linear(gentle[red]) - flashes::linear(last_gentle[red])) /
                            (flashes::linear(plain[red]) - flashes::linear(last_plain[red])));
            if (max_difference(gentle, plain) <= 1) drawn = f;
        }
        last_gentle = std::move(gentle), last_plain = std::move(plain);
    }
    ASSERT_GE(drawn, 0) << "the picture is never shown as drawn again";
    int held = drawn - 1;  // the last frame that shows under a tenth of the turn
    while (held > flashing_frames && share[size_t(held)] >= 0.1) --held;
    ASSERT_GT(held, flashing_frames) << "no frame after the flashing second is held";
    // A tenth of the turn shows within the first few frames of easing back, the whole of it once
    // the area has eased back.
    const int frames = drawn - held;
    EXPECT_TRUE(frames >= ease_frames - 4 && frames <= ease_frames)
        << "shown as drawn " << frames << " frames after the last held one (frame " << held << "), not about "
        << ease_frames;
    for (int f = held + 1; f <= drawn; ++f) {
        const double before = share[size_t(f - 1)], step = share[size_t(f)] - before;
        // Each step within twice an even one's, and a hundredth for the picture's 5-bit red rounding it.
        EXPECT_TRUE(step >= -0.01 && step <= 2 / ease_frames + 0.01)
            << "at frame " << f << " the share of the turn shown goes from " << before << " to " << share[size_t(f)]
            << ": the way back jumps or turns back";
    }
}

// Where a flicker goes on, the held picture shows its mean light, steadily: no step of it from one
// frame to the next comes near a transition's change (0.1), as it would if the hold let some of
// the drawn light through between the flicker's turns.
TEST_F(GentlePictureTest, AHeldFlickerSettlesIntoItsMeanLight) {
    const auto clip = [](Batch& b, int f) { clear_to(b, flashing(f)); };
    float last = 0;
    for (int f = 0; f < 240; ++f) {
        const std::vector<uint8_t> gentle = frame(f, clip).first;
        const size_t centre = (size_t(384) * 1024 + 512) * 3;
        const float l = flashes::luminance(gentle[centre], gentle[centre + 1], gentle[centre + 2]);
        if (f >= 90) {
            EXPECT_NEAR(l, 0.5, 0.15) << "frame " << f;
            EXPECT_LT(std::fabs(l - last), 0.06) << "frame " << f;
        }
        last = l;
    }
}

// Held blocks settle for half a second, longer only while their drawn light flickers over enough of
// the picture to count: what moves on after a flashing second, within the limit as drawn, keeps
// them no longer, though it differs from the light they hold. The analyzer files the flashing
// second's last windows under the second after it, where held areas ease back; from the third
// second on, the picture is the drawn one.
TEST_F(GentlePictureTest, AfterAFlashingSecondThePictureReturnsThoughThingsMove) {
    struct After {
        const char* name;
        std::function<void(Batch&, int)> draw;
    };
    const After afters[] = {
        {"lines two pixels wide, 64 apart, crossing four pixels a frame",
         [](Batch& b, int f) {
             clear_to(b, 255);
             b.set_colour(0, 0, 0);
             for (int x = (f * 4) % 64; x < 1024; x += 64) b.fill_rect(x, 0, 2, 768);
         }},
        {"stripes 128 pixels wide, passing four pixels a frame (two transitions a second)", stripes(128, 4)},
    };
    for (const After& after : afters) {
        SCOPED_TRACE(after.name);
        restart();
        const auto clip = [&](Batch& b, int f) { f < 60 ? clear_to(b, flashing(f)) : after.draw(b, f); };
        bool held = false;
        for (int f = 0; f < 240; ++f) {
            const auto [gentle, plain] = frame(f, clip);
            const int difference = max_difference(gentle, plain);
            held = held || difference > 1;
            if (f >= 180) {
                ASSERT_LE(difference, 1) << "frame " << f;
            }
        }
        EXPECT_TRUE(held) << "the flashing second is held";
    }
}
