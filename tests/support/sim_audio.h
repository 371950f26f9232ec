// A simulated audio device feeding a DeviceClock: it asks for `chunk` frames per callback,
// holds one chunk, and plays at `speed` times real time from `play_ms` on. Its first callback
// comes at `start_ms`; each later one when a chunk starts playing, up to `jitter_ms` late. Its
// first callback from `skip_ms` on takes `skip_frames` more and drops them, as an output does that
// recovers from an underrun by skipping ahead: from then on the listener is that much further on.
#pragma once

#include "sound/music_clock.h"

#include <algorithm>
#include <cstdint>

namespace lightshow {

struct SimAudio {
    double rate = 44100;
    int chunk = 512;
    double start_ms = 0;
    double play_ms = 0;
    double speed = 1;
    double jitter_ms = 0;
    double skip_ms = 1e300;
    long skip_frames = 0;
    double skipped_at_ms = 1e300;  // when it did
    DeviceClock clock{rate, double(chunk)};
    long calls = 0;

    double chunk_ms() const { return chunk * 1000 / rate / speed; }
    double callback_ms(long k) const {  // k counts from 1
        if (k == 1) return start_ms;
        uint32_t h = uint32_t(k) * 2654435761u;  // a fixed scatter of lateness
        h ^= h >> 13;
        return play_ms + double(k - 2) * chunk_ms() + jitter_ms * double(h % 1000) / 1000;
    }
    // What the listener has heard by `now`.
    double truth_ms(double now) const {
        return std::max(0.0, now - play_ms) * speed + (now >= skipped_at_ms ? skip_frames * 1000 / rate : 0);
    }
    // What the clock says at `now`, after every callback due by then.
    double heard_ms(double now) {
        while (callback_ms(calls + 1) <= now) {
            const double at = callback_ms(++calls);
            const bool skips = at >= skip_ms && skipped_at_ms > at;
            if (skips) skipped_at_ms = at;
            clock.took(chunk + (skips ? skip_frames : 0), at);
        }
        return clock.heard_ms(now);
    }
};

}  // namespace lightshow
