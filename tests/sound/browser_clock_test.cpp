#include "tests/support/sim_web_audio.h"

#include <gtest/gtest.h>

using namespace lightshow;

// Read at every animation frame for 70 s, the clock stays with what the listener hears, whatever
// the browser's stamp says, and never runs backwards. It can be no nearer than the stamp's jitter,
// or, where the stamp is set aside, than a render quantum of the context's own time.
TEST(BrowserClock, FollowsTheHeardMusicWhateverTheStampSays) {
    struct Case {
        const char* name;
        StampFault fault;
        double speed = 1, runs_after_ms = 30, suspended_at_ms = -1;
    };
    const Case cases[] = {
        {"a stamp as it should be", StampFault::none},
        {"no stamp", StampFault::absent},
        {"the stamp's page time at twice the rate", StampFault::double_rate},
        {"a stamp that stands still, the context at 0.98", StampFault::frozen, 0.98},
        {"a stamp of zeros", StampFault::zero},
        {"a stamp 200 ms ahead one second in ten", StampFault::jumps},
        {"a context suspended for 5 s at 60 s", StampFault::none, 1, 30, 60000},
        {"a context that runs only 0.8 s after the click", StampFault::none, 1, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimWebAudio audio;
        audio.fault = c.fault;
        audio.speed = c.speed;
        audio.runs_after_ms = c.runs_after_ms;
        audio.suspended_at_ms = c.suspended_at_ms;
        audio.suspended_for_ms = 5000;
        audio.from_ms = 20000;
        audio.click();
        double last = 0, most_ahead = -1e9, most_behind = -1e9;
        for (double t = audio.clicked_ms; t < audio.clicked_ms + 70000; t += 1000 / 60.0) {
            const double heard = audio.heard_ms(t), truth = audio.truth_ms(t);
            ASSERT_GE(heard, last) << "backwards at " << t;
            last = heard;
            most_ahead = std::max(most_ahead, heard - truth);
            most_behind = std::max(most_behind, truth - heard);
        }
        EXPECT_FALSE(audio.clock.silent());
        EXPECT_LE(most_ahead, audio.jitter_ms + 0.01);
        EXPECT_LE(most_behind, std::max(audio.jitter_ms, SimWebAudio::quantum_ms) + 0.01);
    }
}

// No sound device, or sound refused: the context never runs, and a second after the click the
// show goes on by the page's own clock from where the music was to start.
TEST(BrowserClock, ContextThatNeverRunsLeavesTheShowToThePagesClock) {
    SimWebAudio audio;
    audio.runs_after_ms = -1;
    audio.from_ms = 61000;
    audio.click();
    double silent_from = -1;
    for (double t = audio.clicked_ms; t < audio.clicked_ms + 5000; t += 1000 / 60.0) {
        const double heard = audio.heard_ms(t);
        if (silent_from < 0 && audio.clock.silent()) silent_from = t;
        if (silent_from < 0) EXPECT_EQ(heard, 61000) << "the music waits for its context at " << t;
        else EXPECT_DOUBLE_EQ(heard, 61000 + (t - silent_from));
    }
    EXPECT_GE(silent_from - audio.clicked_ms, BrowserClock::silent_after_ms);
    EXPECT_LT(silent_from - audio.clicked_ms, BrowserClock::silent_after_ms + 17);
}
