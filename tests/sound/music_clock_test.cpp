#include "tests/support/sim_audio.h"

#include <gtest/gtest.h>

using namespace lightshow;

// Read every millisecond for ten seconds, the clock stays close behind what the listener hears,
// never runs backwards, and moves smoothly. It can be no nearer than the callbacks' lateness;
// until the device's pace is known (128 callbacks, 1.5 s) a device that is slower than the steady
// clock has it a little ahead, and a faster one a little more behind.
TEST(DeviceClock, FollowsTheHeardMusicSmoothly) {
    struct Case {
        const char* name;
        double speed, jitter_ms, play_after_ms;
        double most_ahead_ms, most_behind_ms;
    };
    const Case cases[] = {
        {"steady callbacks", 1, 0, 0.1, 0.1, 0.1},
        {"callbacks up to 2 ms late", 1, 2, 0.1, 0, 2.1},
        {"a device 4.4 % fast, as SDL's dummy driver at 512 frames", 1.044, 0.5, 0.1, 0.1, 3.0},
        {"a device 1 % slow", 0.99, 0.5, 0.1, 0.5, 0.5},
        {"a second callback 2 s after the first", 1, 0.5, 2000, 0, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimAudio audio;
        audio.speed = c.speed;
        audio.jitter_ms = c.jitter_ms;
        audio.start_ms = 1000;
        audio.play_ms = 1000 + c.play_after_ms;
        double last = 0, most_behind = 0, most_ahead = -1e9, biggest_step = 0;
        for (double now = 1000; now < 11000; now += 1) {
            const double heard = audio.heard_ms(now), truth = audio.truth_ms(now);
            ASSERT_GE(heard, last) << "backwards at " << now;
            biggest_step = std::max(biggest_step, heard - last);
            last = heard;
            most_ahead = std::max(most_ahead, heard - truth);
            if (now > audio.play_ms + 500) most_behind = std::max(most_behind, truth - heard);
        }
        EXPECT_LE(most_ahead, c.most_ahead_ms);
        EXPECT_LE(most_behind, c.most_behind_ms);
        EXPECT_LE(biggest_step, 1.2 * c.speed);
    }
}

TEST(DeviceClock, StandsStillUntilTheFirstCallbackAndWhenTheDeviceStops) {
    SimAudio audio;
    EXPECT_EQ(audio.clock.heard_ms(50), 0);
    audio.start_ms = 100;
    audio.play_ms = 100.1;
    for (double now = 100; now < 1000; now += 1) audio.heard_ms(now);
    // The device takes nothing more: the clock goes no further than the samples it was given.
    const double given = (audio.calls - 1) * audio.chunk * 1000 / audio.rate;
    for (double now = 1000; now < 3000; now += 5) EXPECT_LE(audio.clock.heard_ms(now), given + 1e-9);
}

// A device that skips ahead by more than the callbacks' jitter could explain is followed within a
// callback, not smoothed towards over the following quarter of a second; a small skip is smoothed
// away; the clock never runs backwards.
TEST(DeviceClock, FollowsADeviceThatSkipsAhead) {
    struct Case {
        double skip_ms, caught_up_after_ms;  // counted from the callback that learns of the skip
    };
    for (const Case c : {Case{50, 300}, Case{150, 1}, Case{250, 1}, Case{400, 1}}) {
        SCOPED_TRACE(c.skip_ms);
        SimAudio audio;
        audio.jitter_ms = 0.5;
        audio.start_ms = 1000;
        audio.play_ms = 1000.1;
        audio.skip_ms = 4000;
        audio.skip_frames = long(c.skip_ms * audio.rate / 1000);
        double last = 0, worst_after = 0;
        for (double now = 1000; now < 6000; now += 1) {
            const double heard = audio.heard_ms(now), truth = audio.truth_ms(now);
            ASSERT_GE(heard, last) << "backwards at " << now;
            last = heard;
            // The clock learns of the skip at the callback after it.
            if (now > audio.skipped_at_ms + audio.chunk_ms() + c.caught_up_after_ms)
                worst_after = std::max(worst_after, std::abs(truth - heard));
        }
        ASSERT_LT(audio.skipped_at_ms, 6000);
        EXPECT_LE(worst_after, 2.0);
    }
}
