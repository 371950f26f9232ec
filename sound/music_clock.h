// Where the music stands as the listener hears it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace lightshow {

class MusicClock {
public:
    virtual ~MusicClock() = default;
    // Milliseconds of the music heard so far: 0 until it starts, never decreasing.
    virtual double heard_ms() = 0;
    // Whether the music stood still at that reading (an output the system suspended): the picture
    // is not to foresee it running on.
    virtual bool standing() const { return false; }
};

// Music a viewer can pause, seek and mute, as a video is. Each cut (a seek, a pause, muting) fades
// what plays out over a few milliseconds and what follows in, so that it does not click.
class Music : public MusicClock {
public:
    // The music from `ms` into the track, from now: heard_ms() counts on from there, as after a
    // start.
    virtual void play_from(double ms) = 0;
    // The music fades out and stands until the next play_from().
    virtual void stand() = 0;
    virtual void set_muted(bool muted) = 0;
};

// The music as it reaches the ear `delay_ms` after its device plays it (wireless headphones, a
// television's sound bar), for a picture kept with what is heard; a negative delay has the
// picture lead. Never below 0, never decreasing but at a cut.
class DelayedMusic final : public Music {
public:
    DelayedMusic(Music& music, double delay_ms) : music_(music), delay_ms_(delay_ms) {}
    double heard_ms() override {
        const double played = music_.heard_ms();
        if (played > 0) heard_ = std::max(heard_, played - delay_ms_);
        return heard_;
    }
    bool standing() const override { return music_.standing(); }
    void play_from(double ms) override {
        heard_ = 0;
        music_.play_from(ms);
    }
    void stand() override { music_.stand(); }
    void set_muted(bool muted) override { music_.set_muted(muted); }

private:
    Music& music_;
    const double delay_ms_;
    double heard_ = 0;
};

// A clock's running estimate brought towards a new reading `dt_ms` after the last: by the share
// dt / smoothing of the difference, so that a reading's jitter does not reach the picture, or at once
// when they differ by more than `snap_ms`, which is no jitter.
inline double corrected(double estimate, double reading, double dt_ms, double smoothing_ms, double snap_ms) {
    const double error = reading - estimate;
    return std::abs(error) > snap_ms ? reading : estimate + error * std::min(1.0, dt_ms / smoothing_ms);
}

// The music's clock read from an audio device that asks for samples by callback: the samples
// handed to it, less what its buffer still holds, run on between two callbacks at the pace the
// device has kept over its last second or so (a device's crystal is not the steady clock's).
// It never runs backwards nor past the samples handed over (a device that stops asking stops
// the clock), and it corrects small errors smoothly, so the callbacks' jitter does not reach
// the picture.
class DeviceClock {
public:
    // `rate`: frames per second; `held`: frames the device holds between taking a frame and
    // playing it.
    DeviceClock(double rate, double held) : rate_(rate), held_(held) {}

    // From the audio thread: the device has taken `frames` more at `at_ms` on the steady clock.
    void took(int64_t frames, double at_ms);
    // From one other thread: ms of music heard at `now_ms` on the steady clock.
    double heard_ms(double now_ms);

    static constexpr double smoothing_ms = 50;  // time constant of the smoothing
    static constexpr double snap_ms = 100;   // a larger error is not smoothed but taken at once

private:
    struct Callback {
        int64_t after = 0;  // frames handed over up to and with this callback
        double at_ms = 0;
    };
    struct Taken {
        int64_t before = 0;  // frames handed over before the last callback
        Callback last, oldest;
        bool any = false, paced = false;
    };
    double pace(const Taken& t) const;  // music ms per steady ms

    static constexpr int window = 128;  // callbacks over which the pace is measured

    const double rate_, held_;
    std::mutex mutex_;
    Callback recent_[window];
    int64_t calls_ = 0;
    // The reading thread's own: the last value given and when.
    double value_ = 0, last_ms_ = 0;
    bool started_ = false, held_back_ = false;
};

}  // namespace lightshow
