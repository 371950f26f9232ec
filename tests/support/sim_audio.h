// A simulated audio device feeding a DeviceClock: it asks for `chunk` frames per callback,
// holds one chunk, and plays at `speed` times real time from `play_ms` on. Its first callback
// comes at `start_ms`; each later one when a chunk starts playing, up to `jitter_ms` late.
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
    double truth_ms(double now) const { return std::max(0.0, now - play_ms) * speed; }
    // What the clock says at `now`, after every callback due by then.
    double heard_ms(double now) {
        while (callback_ms(calls + 1) <= now) clock.took(chunk, callback_ms(++calls));
        return clock.heard_ms(now);
    }
};

}  // namespace lightshow
