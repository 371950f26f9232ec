// A simulated browser's Web Audio feeding a BrowserClock, with the faults browsers have shown:
// an output timestamp whose page time runs at twice the rate, one that stands still, one that
// reads zero, one that jumps; a context that never runs, or is suspended for a while, or whose
// output skips ahead.
//
// The context renders in quanta of 128 frames at 48 kHz; its currentTime runs `latency_ms` ahead
// of what the listener hears; a stamp is taken at the last quantum and jitters by `jitter_ms`.
// The music is set to start at the currentTime of the click, as the page does.
#pragma once

#include "sound/browser_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lightshow {

enum class StampFault { none, absent, double_rate, frozen, zero, jumps };

struct SimWebAudio {
    StampFault fault = StampFault::none;
    double clicked_ms = 1000;  // on the page's clock
    double runs_after_ms = 30;  // from the click until the context runs; < 0: never
    double speed = 1;           // the context's time per page time
    double origin_ms = 12345;   // the context's time at the click: it was made for an earlier viewing
    double latency_ms = 20;
    double jitter_ms = 3;
    double suspended_at_ms = -1, suspended_for_ms = 0;  // in ms the context has run, and page ms
    double skips_at_ms = -1, skips_by_ms = 0;            // in ms the context has run: its time jumps ahead
    double from_ms = 0;
    BrowserClock clock;
    uint32_t reads = 0;

    static constexpr double quantum_ms = 128 / 48.0;

    // Page ms the context has been running by `t`.
    double run_ms(double t) const {
        if (runs_after_ms < 0) return 0;
        double run = std::max(0.0, t - clicked_ms - runs_after_ms);
        if (suspended_at_ms >= 0 && run > suspended_at_ms) run = std::max(suspended_at_ms, run - suspended_for_ms);
        if (skips_at_ms >= 0 && run > skips_at_ms) run += skips_by_ms;
        return run;
    }
    bool running(double t) const {
        const double run = t - clicked_ms - runs_after_ms;
        const bool suspended = suspended_at_ms >= 0 && run > suspended_at_ms && run < suspended_at_ms + suspended_for_ms;
        return runs_after_ms >= 0 && run > 0 && !suspended;
    }
    double heard_context_ms(double t) const { return origin_ms + run_ms(t) * speed; }
    double current_time_ms(double t) const {
        const double rendered = run_ms(t) * speed + latency_ms;
        return origin_ms + std::floor(rendered / quantum_ms) * quantum_ms;
    }
    // What the listener has heard of the music by `t`.
    double truth_ms(double t) const {
        return from_ms + std::max(0.0, heard_context_ms(t) - current_time_ms(clicked_ms));
    }

    void click() { clock.start(clicked_ms, current_time_ms(clicked_ms), from_ms); }

    AudioReading read(double t) {
        AudioReading r;
        r.now_ms = t;
        r.running = running(t);
        r.context_ms = current_time_ms(t);
        r.latency_ms = latency_ms;
        double page = t - std::fmod(t, quantum_ms);
        uint32_t h = ++reads * 2654435761u;  // a fixed scatter of jitter
        h ^= h >> 15;
        double context = heard_context_ms(page) + jitter_ms * (double(h % 2001) / 1000 - 1);
        switch (fault) {
        case StampFault::none: break;
        case StampFault::absent: return r;
        case StampFault::double_rate: page = 2 * page - 1500; break;
        case StampFault::frozen:  // stuck since two seconds after the click
            page = std::min(page, clicked_ms + 2000);
            context = heard_context_ms(page);
            break;
        case StampFault::zero: page = context = 0; break;
        case StampFault::jumps:  // 200 ms ahead for one second in every ten
            if (std::fmod(t - clicked_ms, 10000) >= 9000) context += 200;
            break;
        }
        r.stamped = true;
        r.stamp_context_ms = context;
        r.stamp_page_ms = page;
        return r;
    }
    double heard_ms(double t) { return clock.heard_ms(read(t)); }
};

}  // namespace lightshow
