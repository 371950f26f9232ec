#include "sound/browser_clock.h"

#include <algorithm>
#include <cmath>

namespace lightshow {

void BrowserClock::start(double clicked_ms, double start_context_ms, double from_ms) {
    *this = BrowserClock();
    clicked_ms_ = clicked_ms;
    start_context_ms_ = start_context_ms;
    from_ms_ = from_ms;
    value_ = from_ms;
}

// A stamp is used while it agrees with the context's own time and both its times have kept the
// pace of the page's clock over the last seconds, so not before its pace is known. WebKitGTK's
// page time has been seen running at twice the rate: its stamps would hold the show at its start.
bool BrowserClock::stamp_trusted(const AudioReading& r) {
    if (!r.stamped || r.stamp_context_ms <= 0 || r.stamp_page_ms <= 0) {
        rate_from_set_ = rate_ok_ = false;
        return false;
    }
    const StampSample now{r.now_ms, r.stamp_context_ms, r.stamp_page_ms};
    if (!rate_from_set_) {
        rate_from_ = now;
        rate_from_set_ = true;
    } else if (const double span = now.now_ms - rate_from_.now_ms; span >= rate_span_ms) {
        const double page_rate = (now.page_ms - rate_from_.page_ms) / span;
        const double context_rate = (now.context_ms - rate_from_.context_ms) / span;
        rate_ok_ = std::abs(page_rate - 1) <= rate_tolerance && std::abs(context_rate - 1) <= rate_tolerance;
        rate_from_ = now;
    }
    const double stamped = r.stamp_context_ms + (r.now_ms - r.stamp_page_ms);
    return rate_ok_ && std::abs(stamped - (r.context_ms - r.latency_ms)) <= agree_ms;
}

double BrowserClock::heard_ms(const AudioReading& r) {
    if (!silent_ && !ran_) {
        ran_ = r.running && r.context_ms > start_context_ms_;
        if (!ran_ && r.now_ms - clicked_ms_ >= silent_after_ms) {
            silent_ = true;
            silent_since_ms_ = r.now_ms;
        }
    }
    double music = value_;
    standing_ = !silent_ && !r.running;
    if (silent_) {
        music = from_ms_ + (r.now_ms - silent_since_ms_);
    } else if (ran_) {
        // Only a running context's stamp says anything: a suspended one's runs on with the page.
        const bool stamp = r.running && stamp_trusted(r);
        const double heard = stamp ? r.stamp_context_ms + (r.now_ms - r.stamp_page_ms) : r.context_ms - r.latency_ms;
        music = from_ms_ + std::max(0.0, heard - start_context_ms_);
    }
    return value_ = std::max(value_, music);
}

}  // namespace lightshow
