#include "sound/music_clock.h"

#include <algorithm>
#include <cmath>

namespace lightshow {

void DeviceClock::took(int64_t frames, double at_ms) {
    std::lock_guard lock(mutex_);
    const int64_t before = calls_ ? recent_[(calls_ - 1) % window].after : 0;
    recent_[calls_++ % window] = {before + frames, at_ms};
}

double DeviceClock::pace(const Taken& t) const {
    if (!t.paced) return 1;
    const double span_ms = t.last.at_ms - t.oldest.at_ms;
    const double pace = double(t.last.after - t.oldest.after) * 1000 / rate_ / span_ms;
    return pace > 0.9 && pace < 1.1 ? pace : 1;  // a stall in the window: not a pace
}

double DeviceClock::heard_ms(double now_ms) {
    Taken t;
    {
        std::lock_guard lock(mutex_);
        if (calls_) {
            t.any = true;
            t.last = recent_[(calls_ - 1) % window];
            t.before = calls_ > 1 ? recent_[(calls_ - 2) % window].after : 0;
            // Measured only once the first callbacks, which fill the device ahead of playback,
            // have left the window.
            t.paced = calls_ > window;
            t.oldest = recent_[calls_ % window];
        }
    }
    if (!t.any) return value_;
    const double speed = pace(t);
    // At the callback the device was playing what it had been handed before, less its buffer.
    const double base = std::max(0.0, (double(t.before) - held_) * 1000 / rate_);
    const double cap = std::max(base, (double(t.last.after) - held_) * 1000 / rate_);
    const double raw = std::min(base + std::max(0.0, now_ms - t.last.at_ms) * speed, cap);
    if (!started_) {
        started_ = true;
        value_ = raw;
    } else {
        const double dt = std::max(0.0, now_ms - last_ms_);
        // A clock held at the samples handed over stood still until a callback freed it, and
        // nothing better than the callbacks tells how far it has run since.
        const double predicted = held_back_ ? raw : value_ + dt * speed;
        const double next = corrected(predicted, raw, dt, smoothing_ms, snap_ms);
        held_back_ = next > cap;
        value_ = std::max(value_, std::min(next, cap));
    }
    last_ms_ = now_ms;
    return value_;
}

}  // namespace lightshow
