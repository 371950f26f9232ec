// The live loop against a simulated display and audio device, in virtual time, over whole shows.
#include "runner/pacing.h"

#include "runner/landmarks.h"
#include "tests/support/sim_audio.h"
#include "tests/support/sim_web_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <optional>
#include <vector>

using namespace lightshow;

namespace {

// Draws nothing; notes the show's clock as each frame begins.
class PassCanvas final : public Canvas {
public:
    const Show* show = nullptr;
    std::vector<float> zeit_at_frame_start;

    void start_frame() override { zeit_at_frame_start.push_back(show->zeit); }
    void set_clear_colour(int, int, int) override {}
    void clear() override {}
    void set_blend(Blend) override {}
    void set_colour(int, int, int) override {}
    void set_alpha(double) override {}
    void set_rotation(double) override {}
    void set_scale(double, double) override {}
    void set_line_width(double) override {}
    void fill_rect(double, double, double, double) override {}
    void line(double, double, double, double) override {}
    void text(std::string_view, double, double) override {}
};

struct Scenario {
    const char* name;
    double refresh_hz = 0;     // 0: a frame shown appears at once
    bool swap_waits = true;    // false: a refresh is claimed, but swaps return at once
    double render_ms = 3;      // a frame's cost
    long stall_frame = -1;     // the render of this frame takes 500 ms
    double audio_speed = 1;
    double audio_starts_after_ms = 0.1;  // from the first callback to the start of playback
    long skipped_least, skipped_most;     // frames never shown
    // The pacing foresees the music at the steady clock's pace: a device that runs faster puts
    // the frames a little later than a frame and the hold.
    double extra_lag_ms = 0;
    // Until the loop finds that a display's presents do not wait for its refresh, a frame timed
    // to a refresh may come as much as the hold before its time.
    double early_ms = 0;
};

struct Present {
    long frame;
    double on_screen_ms;
};

// The show's clock as each frame begins: frames 0 and 1 are the white flashes, frame f >= 2 pass f - 1.
std::vector<float> zeit_at_frame_starts() {
    std::vector<float> zeit{zeit_start, zeit_start, zeit_start};
    for (float z = zeit_start; zeit.size() <= size_t(last_frame);) zeit.push_back(z = advanced(z));
    return zeit;
}

struct Lags {
    double earliest = 1e9, latest = -1e9;
};

// A whole show played: it ended by itself, every pass ran once and in order, frames came on
// screen in rising order up to the last pass. Returns how far behind its place in the music each
// frame came on screen, the music's true position at a moment given by `truth_ms` (NaN where a
// frame is not to be judged). The last frame is left out where it is shown when its time has come,
// however late: it has no successor.
template <class Result, class Truth>
Lags whole_show(const Result& ending, const PassCanvas& canvas, const std::vector<Present>& presents, Truth truth_ms,
                bool last_counts) {
    EXPECT_TRUE(ending == Ending::finished) << "the show ends by itself";
    EXPECT_EQ(canvas.zeit_at_frame_start, zeit_at_frame_starts()) << "every pass once, in order";
    if (presents.empty()) {
        ADD_FAILURE() << "nothing shown";
        return {};
    }
    EXPECT_EQ(presents.back().frame, last_frame) << "the last pass is shown";
    Lags lags;
    long previous = -1;
    for (const auto& p : presents) {
        EXPECT_GT(p.frame, previous);
        previous = p.frame;
        if (p.frame == last_frame && !last_counts) continue;
        const double lag = truth_ms(p.on_screen_ms) - due_ms(p.frame);
        if (std::isnan(lag)) continue;
        lags.earliest = std::min(lags.earliest, lag);
        lags.latest = std::max(lags.latest, lag);
    }
    return lags;
}

// Virtual time: the steady clock, the display, the audio device and the viewer's keys all live in
// it. Each cut of the music (a seek, playing on after a pause) starts a new simulated device.
class World final : public Clock, public Music, public Screen, public Keys {
public:
    explicit World(const Scenario& s) : setup(s) { new_device(); }

    struct Press {
        double at_s;  // from the music's first start
        Key key;
    };
    // A key as the show took it: the frame on screen then, and how many presents came before.
    struct Taken {
        Key key;
        long on_screen;
        size_t presents_before;
    };

    const Scenario& setup;
    std::list<SimAudio> devices;
    ShowRunner* runner = nullptr;
    double now = 5000;
    double from_ms = 0;  // where the music starts in the track
    bool music_started = false, standing_ = false;
    std::vector<Present> presents;
    std::vector<double> music_seen;  // the music heard as each present reached the screen; NaN where it stood
    std::vector<float> zeit_shown;   // the show's clock as each frame was presented
    std::vector<size_t> cut_presents;  // presents made just before the music was cut to their frame
    std::vector<double> cuts_ms;     // where each cut took the music
    int escape_on_present = -1;
    double escape_at_s = -1;
    std::vector<Press> script;
    std::vector<Taken> taken;
    int waits = 0;
    double started_ms = 0;

    SimAudio& audio() { return devices.back(); }
    const SimAudio& audio() const { return devices.back(); }
    void new_device() {
        SimAudio& a = devices.emplace_back();
        a.speed = setup.audio_speed;
        a.jitter_ms = 1;
        a.start_ms = now;
        a.play_ms = now + setup.audio_starts_after_ms;
    }
    void start_music() {
        music_started = true;
        started_ms = now;
        audio().start_ms = now;
        audio().play_ms = now + setup.audio_starts_after_ms;
    }

    double now_ms() override { return now; }
    void sleep_until(double ms) override { now = std::max(now, ms) + 0.05; }
    double heard_ms() override { return music_started ? from_ms + audio().heard_ms(now) : 0; }
    double truth_ms(double at) const { return from_ms + audio().truth_ms(at); }
    void play_from(double ms) override {
        from_ms = ms;
        standing_ = false;
        new_device();
        cut_presents.push_back(presents.size() - 1);
        cuts_ms.push_back(ms);
    }
    void stand() override { standing_ = true; }
    void set_muted(bool) override {}

    void render(const Batch&) override {
        now += runner->frame() == setup.stall_frame ? 500 : setup.render_ms;
    }
    void present() override {
        double seen = now;
        if (setup.refresh_hz > 0 && setup.swap_waits) {
            const double period = 1000 / setup.refresh_hz, phase = 3.7;
            seen = phase + std::ceil((now - phase) / period) * period;
            now = seen + 0.05;
        } else {
            now += 0.1;
        }
        presents.push_back({runner->frame(), seen});
        music_seen.push_back(standing_ ? std::nan("") : truth_ms(seen));
        zeit_shown.push_back(runner->show().zeit);
    }
    double refresh_ms() const override { return setup.refresh_hz > 0 ? 1000 / setup.refresh_hz : 0; }
    int escape_hits() override {
        const bool late = escape_at_s >= 0 && now >= started_ms + escape_at_s * 1000;
        return int(presents.size()) == escape_on_present || late ? 1 : 0;
    }

    std::vector<Key> pressed() override {
        std::vector<Key> keys;
        while (taken.size() < script.size() && started_ms + script[taken.size()].at_s * 1000 <= now) {
            keys.push_back(script[taken.size()].key);
            taken.push_back({keys.back(), runner->frame(), presents.size()});
        }
        return keys;
    }
    void wait(double ms) override {
        ++waits;
        double until = now + ms;
        if (taken.size() < script.size()) until = std::min(until, started_ms + script[taken.size()].at_s * 1000);
        if (escape_at_s >= 0) until = std::min(until, started_ms + escape_at_s * 1000);
        now = std::max(now, until) + 0.05;
    }
};

struct Playing {
    World world;
    PassCanvas canvas;
    ShowRunner runner{reference_seed, &canvas};
    Ending ending;

    explicit Playing(const Scenario& s, int escape_on_present = -1) : world(s) {
        canvas.show = &runner.show();
        world.runner = &runner;
        world.escape_on_present = escape_on_present;
        ending = play_to_music(runner, world, world, world, [&] { world.start_music(); }, [] { return false; });
    }
    // The show from `from_s`, its music with it, the picture kept with the music as it reaches the
    // ear `delay_ms` after the device plays it.
    Playing(const Scenario& s, double from_s, double delay_ms) : world(s) {
        canvas.show = &runner.show();
        world.runner = &runner;
        world.from_ms = from_s * 1000;
        runner.compose(frame_to_show(world.from_ms, runner.frame()));
        DelayedMusic heard(world, delay_ms);
        ending = play_to_music(runner, world, world, heard, [&] { world.start_music(); }, [] { return false; });
    }
};

}  // namespace

TEST(Pacing, EveryPassRunsOnceAndEveryPresentIsOnTheMusic) {
    const Scenario setups[] = {
        {"timer", 0, true, 3, -1, 1, 0.1, 0, 0},
        {"vsync 60 Hz", 60, true, 3, -1, 1, 0.1, 0, 0},
        {"vsync 59.94 Hz: one skip per 16.7 s", 59.94, true, 3, -1, 1, 0.1, 9, 11},
        {"vsync 60.05 Hz", 60.05, true, 3, -1, 1, 0.1, 0, 0},
        {"vsync 62 Hz", 62, true, 3, -1, 1, 0.1, 0, 0},
        {"vsync 75 Hz", 75, true, 3, -1, 1, 0.1, 0, 0},
        {"vsync 120 Hz", 120, true, 3, -1, 1, 0.1, 0, 0},
        {"vsync 144 Hz", 144, true, 3, -1, 1, 0.1, 0, 0},
        {"every frame 25 ms, timer: two of three shown", 0, true, 25, -1, 1, 0.1, 3400, 3500},
        {"every frame 25 ms, vsync 60 Hz: every other shown", 60, true, 25, -1, 1, 0.1, 5080, 5110},
        {"every frame 40 ms (a loaded machine), timer", 0, true, 40, -1, 1, 0.1, 5900, 6050},
        {"one 500-ms stall", 0, true, 3, 3000, 1, 0.1, 29, 31},
        {"swaps return at once", 60, false, 3, -1, 1, 0.1, 0, 0, 0, hold_ms},
        {"audio device 4.4 % fast", 60, true, 3, -1, 1.044, 0.1, 420, 445, 3},
        {"second audio callback 2 s after the first", 60, true, 3, -1, 1, 2000, 0, 0},
    };
    for (const auto& s : setups) {
        SCOPED_TRACE(s.name);
        Playing run(s);
        const World& w = run.world;
        const auto [earliest, latest] =
            whole_show(run.ending, run.canvas, w.presents, [&](double at) { return w.truth_ms(at); }, false);
        // The simulated callbacks come up to 1 ms late, so the music's clock may be as much behind,
        // and refreshes are foreseen half a millisecond early.
        EXPECT_GE(earliest, -0.1 - s.early_ms) << "a frame on screen before its time";
        EXPECT_LT(latest, frame_ms + hold_ms + 1.5 + s.extra_lag_ms) << "a frame more than one frame late";
        // The first frame waits for the music to begin, not on screen while the device begins.
        ASSERT_GE(w.presents.size(), 2u);
        if (s.render_ms < frame_ms) {
            EXPECT_LE(w.presents[1].on_screen_ms - w.presents[0].on_screen_ms, 2 * frame_ms + 1.5)
                << "the first frame stayed on screen while the music began";
        }
        const long skipped = last_frame + 1 - long(w.presents.size());
        EXPECT_GE(skipped, s.skipped_least);
        EXPECT_LE(skipped, s.skipped_most);
        std::printf("%-52s lag %6.2f to %6.2f ms, %5ld frames not shown\n", s.name, earliest, latest, skipped);
    }
}

// lightshow --from S --audio-delay MS: the first frame is the one due at S, on screen as the music
// starts there, and each frame comes when the ear hears its moment, the delay after the device
// plays it (or before, with the picture leading).
TEST(Pacing, FromAMomentAndThroughADelayEveryFrameIsOnTheMusicAsHeard) {
    const Scenario vsync{"vsync 60 Hz", 60, true, 3, -1, 1, 0.1, 0, 0};
    const struct {
        double from_s, delay_ms;
    } cases[] = {{0, 250}, {0, -150}, {61, 0}, {166, 1000}, {100.5, -1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from_s << " s, delay " << c.delay_ms << " ms");
        Playing run(vsync, c.from_s, c.delay_ms);
        const World& w = run.world;
        ASSERT_FALSE(w.presents.empty());
        EXPECT_EQ(w.presents.front().frame, frame_to_show(c.from_s * 1000, -1)) << "the first frame shown is the moment's";
        const auto [earliest, latest] = whole_show(
            run.ending, run.canvas, w.presents,
            [&](double at) {
                // The first frame comes as the device begins to play, which a leading picture
                // cannot be before: it is judged above, the others here.
                const double ear = w.truth_ms(at) - c.delay_ms;
                return at <= w.presents.front().on_screen_ms ? std::nan("") : ear;
            },
            false);
        // Timed to a refresh, a frame may come as much as the hold before its time.
        EXPECT_GE(earliest, -hold_ms) << "a frame on screen before the ear hears its moment";
        EXPECT_LT(latest, frame_ms + hold_ms + 1.5) << "a frame more than one frame late";
    }
}

TEST(Pacing, EscapeEndsTheShowAfterThePresentInFlight) {
    Playing run({"timer", 0, true, 3, -1, 1, 0.1, 0, 0}, 5);
    EXPECT_EQ(run.ending, Ending::escape);
    EXPECT_EQ(run.world.presents.size(), 5u);
}

namespace {

// The show's clock after frame f, played from the start: frames 0 and 1 are the white flashes.
float zeit_after(long frame) {
    float z = zeit_start;
    for (long f = 2; f <= frame; ++f) z = advanced(z);
    return z;
}

struct KeysCase {
    const char* name;
    std::vector<World::Press> script;
    bool loop = false;
    double escape_at_s = -1;  // from the music's first start; -1: the show ends by itself
};

struct Watched {
    World world;
    PassCanvas canvas;
    ShowRunner runner{reference_seed, &canvas};
    Ending ending;
    uint64_t seeds = 0;

    Watched(const Scenario& s, const KeysCase& c) : world(s) {
        canvas.show = &runner.show();
        world.runner = &runner;
        world.script = c.script;
        world.escape_at_s = c.escape_at_s;
        const Watching watching{&world, c.loop, [this] { return reference_seed + ++seeds; }};
        ending = play_to_music(runner, world, world, world, [&] { world.start_music(); }, [] { return false; }, watching);
    }
};

}  // namespace

// The keys of a video player, against the music's clock in virtual time: after each pause, seek
// (either way), step or loop the frame on screen is that of the moment a play from the start
// draws, the music is cut to it, and every frame after is on the music as heard; paused, nothing
// is presented but a step, and the program waits for keys instead of polling.
TEST(Pacing, KeysPauseSeekStepAndLoopKeepEveryFrameOnTheMusic) {
    using enum Key;
    std::vector<World::Press> held;  // left held down from 150 s: a seek every 100 ms for 5 s, to the start and on it
    for (int k = 0; k < 50; ++k) held.push_back({150 + k * 0.1, back});
    const KeysCase cases[] = {
        {"pause for 10 s and play on", {{10, pause}, {20, pause}}},
        {"seeks both ways", {{20, on}, {30, back}, {40, far_on}, {50, far_back}, {60, start}, {61, back}, {166, far_on}}},
        {"steps while paused, then a seek, paused",
         {{70, pause}, {70.5, step_on}, {70.6, step_on}, {70.7, step_back}, {70.8, back}, {70.9, start}, {71, step_back},
          {71.1, far_on}, {72, pause}, {80, step_on}}},
        {"left held down for 5 s", held},
        {"muted and unmuted, a step ignored while playing", {{5, mute}, {6, step_back}, {7, mute}}},
        {"the show looped twice", {{100, far_on}}, true, 2 * show_end_s + 30},
    };
    const Scenario vsync{"vsync 60 Hz", 60, true, 3, -1, 1, 0.1, 0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Watched run(vsync, c);
        const World& w = run.world;
        EXPECT_EQ(run.ending, c.escape_at_s >= 0 ? Ending::escape : Ending::finished);
        ASSERT_EQ(w.taken.size(), c.script.size()) << "every key taken";
        ASSERT_FALSE(w.presents.empty());
        // Every frame presented is the one a play from the start draws at its moment.
        for (size_t i = 0; i < w.presents.size(); ++i)
            ASSERT_EQ(w.zeit_shown[i], zeit_after(w.presents[i].frame)) << "present " << i << ", frame " << w.presents[i].frame;
        // Each key's frame: a seek's or a step's the moment it asks for; a pause presents nothing
        // until the key that ends it.
        bool paused = false;
        for (size_t k = 0; k < w.taken.size(); ++k) {
            const World::Taken& t = w.taken[k];
            const bool step = t.key == step_on || t.key == step_back;
            if (t.key == pause) {
                paused = !paused;
                if (paused && k + 1 < w.taken.size()) {
                    EXPECT_EQ(w.taken[k + 1].presents_before, t.presents_before) << "a present while paused, key " << k;
                }
                continue;
            }
            if (t.key == mute || (step && !paused)) continue;
            const long asked = t.key == start ? 0 : std::clamp(t.on_screen + key_frames(t.key), 0L, last_frame);
            ASSERT_LT(t.presents_before, w.presents.size()) << "key " << k << " shows its frame";
            EXPECT_EQ(w.presents[t.presents_before].frame, asked) << "key " << k;
        }
        // The music is cut to the frame on screen, and every frame after a cut follows it.
        ASSERT_EQ(w.cuts_ms.size(), w.cut_presents.size());
        for (size_t k = 0; k < w.cuts_ms.size(); ++k)
            EXPECT_EQ(w.cuts_ms[k], due_ms(w.presents[w.cut_presents[k]].frame)) << "cut " << k;
        double earliest = 1e9, latest = -1e9;
        long previous = -1;
        size_t next_cut = 0;
        for (size_t i = 1; i < w.presents.size(); ++i) {
            const bool cut = next_cut < w.cut_presents.size() && w.cut_presents[next_cut] == i;
            if (cut) ++next_cut;
            if (std::isnan(w.music_seen[i]) || cut) {
                previous = w.presents[i].frame;
                continue;
            }
            EXPECT_GT(w.presents[i].frame, previous) << "present " << i;
            previous = w.presents[i].frame;
            if (w.presents[i].frame == last_frame) continue;  // shown when its time has come, however late
            const double lag = w.music_seen[i] - due_ms(w.presents[i].frame);
            earliest = std::min(earliest, lag);
            latest = std::max(latest, lag);
        }
        EXPECT_GE(earliest, -0.1) << "a frame on screen before its time";
        EXPECT_LT(latest, frame_ms + hold_ms + 1.5) << "a frame more than one frame late";
        // Paused, the program waited for keys: a wait at most each Watching::paused_wait_ms.
        double paused_ms = 0;
        bool pausing = false;
        double paused_from_s = 0;
        for (const auto& press : c.script) {
            if (press.key != pause) continue;
            if (pausing) paused_ms += (press.at_s - paused_from_s) * 1000;
            pausing = !pausing;
            paused_from_s = press.at_s;
        }
        EXPECT_LE(w.waits, int(paused_ms / Watching::paused_wait_ms) + 2 * int(c.script.size()) + 2) << "polled while paused";
        if (paused_ms > 0) {
            EXPECT_GT(w.waits, 0) << "never waited for a key";
        }
        if (c.loop) {
            EXPECT_GE(run.seeds, 2u) << "looped twice";
            EXPECT_EQ(run.runner.seed(), reference_seed + run.seeds) << "each start from a new seed";
            const long starts = std::count_if(w.presents.begin(), w.presents.end(), [](const Present& p) { return p.frame == 0; });
            EXPECT_EQ(starts, long(run.seeds) + 1) << "each loop starts at the white frame";
        }
        std::printf("keys: %-44s lag %6.2f to %6.2f ms, %zu presents, %d waits\n", c.name, earliest, latest, w.presents.size(),
                    w.waits);
    }
}

TEST(Pacing, FrameToShowHoldsTheNextFrameNearItsTime) {
    struct Case {
        double music_ms;
        long shown, expected;
    };
    const Case cases[] = {
        {due_ms(10) - 0.01, 9, 9},             // the next one not yet due
        {due_ms(10), 9, 10},                   // due exactly
        {due_ms(11) + hold_ms / 2, 9, 10},     // the one after only just due: keep to the next
        {due_ms(11) + hold_ms, 9, 11},         // clearly due: skip one
        {due_ms(40) + 1, 9, 40},               // far behind: straight to the latest
        {-5, -1, -1},                          // before the music
    };
    for (const auto& c : cases) EXPECT_EQ(frame_to_show(c.music_ms, c.shown), c.expected) << c.music_ms;
}

namespace {

// A browser: an animation frame at each refresh, and what is rendered in one is seen at the next.
// The music's clock is judged from a simulated Web Audio (the stamp jitters by up to 3 ms either
// way, and may have a fault of a browser's), as the page judges the real one.
struct Browser final : MusicClock, Screen {
    double refresh_hz = 60;
    double now = 0;
    SimWebAudio audio;
    ShowRunner* runner = nullptr;
    std::vector<Present> seen;
    double silent_since = -1;  // when the show went on without its music

    double period() const { return 1000 / refresh_hz; }
    double truth_ms(double at) const {
        return silent_since < 0 ? audio.truth_ms(at) : audio.from_ms + std::max(0.0, at - silent_since);
    }
    double heard_ms() override {
        const double heard = audio.heard_ms(now);
        if (silent_since < 0 && audio.clock.silent()) silent_since = now;
        return heard;
    }
    bool standing() const override { return audio.clock.standing(); }
    void render(const Batch&) override { seen.push_back({runner->frame(), now + period()}); }
    void present() override {}
    int escape_hits() override { return 0; }
};

struct BrowserCase {
    const char* name;
    double refresh_hz = 60;
    long skipped_most = 3;      // frames never seen
    double hidden_from_s = -1;  // the tab is hidden for 30 s from then: no animation frames
    StampFault fault = StampFault::none;
    double speed = 1;            // the context's time per page time
    double runs_after_ms = 30;   // from the click until the context runs; < 0: never
    double suspended_at_s = -1;  // the context is suspended for 5 s from then
    double early_ms = 0;         // how far a frame may come before its time beyond the clock's jitter
    double skips_ms = 0;         // the context's time jumps ahead by this much at 50 s
};

struct BrowserViewing {
    Browser browser;
    PassCanvas canvas;
    ShowRunner runner{reference_seed, &canvas};
    AnimationFrames frames{runner, browser, browser};
    std::optional<Ending> ending;
    long first_after_hidden = -1;  // the index in `seen` of the first frame rendered when shown again

    explicit BrowserViewing(const BrowserCase& c) {
        canvas.show = &runner.show();
        browser.runner = &runner;
        browser.refresh_hz = c.refresh_hz;
        SimWebAudio& audio = browser.audio;
        audio.fault = c.fault;
        audio.speed = c.speed;
        audio.runs_after_ms = c.runs_after_ms;
        audio.suspended_at_ms = c.suspended_at_s * 1000;
        audio.suspended_for_ms = 5000;
        audio.skips_at_ms = c.skips_ms > 0 ? 50000 : -1;
        audio.skips_by_ms = c.skips_ms;
        browser.now = audio.clicked_ms;  // the click: the first frame, then the music
        audio.click();
        refresh_step(runner, browser, 0);
        const double hidden_from = audio.clicked_ms + c.hidden_from_s * 1000;
        // A show held up by its clock fails instead of running on: 20 minutes of animation frames.
        for (long k = 1; !ending && k * browser.period() < 1.2e6; ++k) {
            browser.now = audio.clicked_ms + 0.3 + k * browser.period();
            if (c.hidden_from_s >= 0 && browser.now >= hidden_from && browser.now < hidden_from + 30000) continue;
            if (c.hidden_from_s >= 0 && first_after_hidden < 0 && browser.now >= hidden_from + 30000)
                first_after_hidden = long(browser.seen.size());
            ending = frames.step(browser.now);
        }
    }
};

}  // namespace

TEST(Pacing, ABrowsersAnimationFramesShowEachFrameOnTheMusic) {
    // At 60 Hz the timestamp's jitter alone, unsmoothed, leaves about one frame in five unseen.
    const BrowserCase cases[] = {
        {"60 Hz"},
        {"120 Hz", 120, 0},
        {"144 Hz", 144, 0},
        {"60 Hz, hidden 30 s from 40 s", 60, 1805, 40},
        {"144 Hz, hidden 30 s from 100 s", 144, 1805, 100},
        {"no stamp", 60, 3, -1, StampFault::absent},
        {"the stamp's page time at twice the rate", 60, 3, -1, StampFault::double_rate},
        // Until the music's pace is known, the smoothing lags behind a clock that runs slow.
        {"a stamp that stands still, the context at 0.98", 60, 3, -1, StampFault::frozen, 0.98, 30, -1,
         0.02 * AnimationFrames::smoothing_ms},
        {"a stamp of zeros", 60, 3, -1, StampFault::zero},
        {"a stamp 200 ms ahead one second in ten", 60, 3, -1, StampFault::jumps},
        {"a context that never runs: silent", 60, 0, -1, StampFault::none, 1, -1},
        {"a context suspended for 5 s at 60 s", 60, 3, -1, StampFault::none, 1, 30, 60},
        // An output that skips ahead is no jitter: the picture goes with it at once.
        {"the context's time 100 ms ahead at 50 s", 60, 9, -1, StampFault::none, 1, 30, -1, 0, 100},
        {"the context's time 250 ms ahead at 50 s", 60, 18, -1, StampFault::none, 1, 30, -1, 0, 250},
        {"the context's time 400 ms ahead at 50 s", 60, 27, -1, StampFault::none, 1, 30, -1, 0, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BrowserViewing v(c);
        const Browser& b = v.browser;
        const double jitter = std::max(b.audio.jitter_ms, SimWebAudio::quantum_ms);
        // The frames already on their way when the music skips come too late by the skip.
        const double skipped_at = b.audio.clicked_ms + b.audio.runs_after_ms + b.audio.skips_at_ms;
        const auto judged = [&](double at) {
            return c.skips_ms > 0 && at >= skipped_at && at < skipped_at + 2 * b.period() ? NAN : b.truth_ms(at);
        };
        const auto [earliest, latest] = whole_show(v.ending, v.canvas, b.seen, judged, true);
        // A frame is chosen for the music at the next refresh, read with the clock's jitter.
        EXPECT_GE(earliest, -jitter - c.early_ms - 0.01) << "a frame on screen before its time";
        EXPECT_LT(latest, frame_ms + hold_ms + jitter) << "a frame more than one frame late";
        EXPECT_LE(last_frame + 1 - long(b.seen.size()), c.skipped_most);
        EXPECT_EQ(b.silent_since >= 0, c.runs_after_ms < 0) << "silent only without a running context";
        if (c.hidden_from_s >= 0) {
            ASSERT_GT(v.first_after_hidden, 0);
            const Present& back = b.seen[size_t(v.first_after_hidden)];
            const double lag = b.truth_ms(back.on_screen_ms) - due_ms(back.frame);
            EXPECT_GE(lag, -jitter - 0.01);
            EXPECT_LT(lag, frame_ms + jitter) << "the first frame after the tab is shown again is on the music";
            EXPECT_NEAR(due_ms(back.frame), b.truth_ms(b.audio.clicked_ms + (c.hidden_from_s + 30) * 1000), frame_ms);
        }
        std::printf("browser: %-48s lag %6.2f to %6.2f ms, %zu frames seen\n", c.name, earliest, latest, b.seen.size());
    }
}

TEST(Pacing, EscapeInABrowserEndsTheViewingAtTheNextAnimationFrame) {
    struct EscapingBrowser final : Screen {
        int renders = 0, escapes = 0;
        void render(const Batch&) override { ++renders; }
        void present() override {}
        int escape_hits() override { return renders == 5 ? ++escapes : 0; }
    } screen;
    struct Steady final : MusicClock {
        double now = 0;
        double heard_ms() override { return now; }
    } music;
    ShowRunner runner(1);
    AnimationFrames frames(runner, screen, music);
    std::optional<Ending> ending;
    for (int k = 0; k < 100 && !ending; ++k) {
        music.now = k * frame_ms;
        ending = frames.step(k * frame_ms);
    }
    EXPECT_EQ(ending, Ending::escape);
    EXPECT_EQ(screen.renders, 5);
}
