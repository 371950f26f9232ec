// The music's clock in a browser, judged from what Web Audio says of its output. No browser's
// word is taken blindly: an output timestamp that runs at the wrong rate, stands still, reads
// zero or jumps is set aside for the context's own time; a context that never runs (no sound
// device, sound refused) leaves the show to the page's own clock, silently; a context suspended
// mid-show holds the clock, and the picture waits with the music.
#pragma once

namespace lightshow {

// One look at a browser's audio output, in ms: the page's clock and the AudioContext's.
struct AudioReading {
    double now_ms = 0;      // performance.now()
    bool running = false;   // the context's state is "running"
    double context_ms = 0;  // its currentTime: what it renders next
    double latency_ms = 0;  // its outputLatency (or baseLatency): rendered, not yet heard
    bool stamped = false;   // getOutputTimestamp() gave a stamp:
    double stamp_context_ms = 0, stamp_page_ms = 0;  // the context's time heard at a page time
};

class BrowserClock {
public:
    // The music was set to play at the context's `start_context_ms`, from `from_ms` into the
    // track, by a click at `clicked_ms` on the page's clock.
    void start(double clicked_ms, double start_context_ms, double from_ms);
    // Milliseconds of the music heard, never decreasing.
    double heard_ms(const AudioReading& r);
    // The context did not run within `silent_after_ms` of the click: the page's clock plays the show.
    bool silent() const { return silent_; }
    // The context was suspended at the last reading: the music stands.
    bool standing() const { return standing_; }

    static constexpr double silent_after_ms = 2000;  // Firefox with PulseAudio has taken 1.8 s here
    // A stamp further from the context's own time is wrong: Firefox's has been seen leaving out the
    // output's latency (39 ms behind it here).
    static constexpr double agree_ms = 20;
    static constexpr double rate_span_ms = 2000; // a stamp's rates are measured over this much time
    static constexpr double rate_tolerance = 0.01;

private:
    bool stamp_trusted(const AudioReading& r);

    struct StampSample {
        double now_ms = 0, context_ms = 0, page_ms = 0;
    };
    double clicked_ms_ = 0, start_context_ms_ = 0, from_ms_ = 0;
    double value_ = 0;
    bool ran_ = false, silent_ = false, standing_ = false;
    double silent_since_ms_ = 0;
    StampSample rate_from_;
    bool rate_from_set_ = false, rate_ok_ = false;  // a stamp is trusted once its rates are known
};

}  // namespace lightshow
