// Small deterministic DSP kit for the soundtrack: noise, filters, envelopes, reverb and delay.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace lightshow::synth {

inline constexpr double rate = 44100.0;
inline constexpr double two_pi = 2 * std::numbers::pi;

inline double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }
inline double db(double decibels) { return std::pow(10.0, decibels / 20.0); }

// White noise from a fixed-seed xorshift: the same samples on every run.
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9e3779b9u) : s_(seed ? seed : 1) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_) * (2.0f / 4294967296.0f) - 1.0f;
    }

private:
    uint32_t s_;
};

// Band-limited enough for our purposes: a saw with a polyBLEP step correction.
class Saw {
public:
    explicit Saw(double phase = 0) : phase_(phase) {}
    float next(double hz) {
        const double dt = hz / rate;
        double v = 2 * phase_ - 1;
        v -= blep(phase_, dt);
        phase_ += dt;
        if (phase_ >= 1) phase_ -= 1;
        return static_cast<float>(v);
    }

private:
    static double blep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1;
        }
        if (t > 1 - dt) {
            t = (t - 1) / dt;
            return t * t + t + t + 1;
        }
        return 0;
    }
    double phase_;
};

// Chamberlin state-variable filter; cutoff may change every sample.
class Svf {
public:
    void set(double cutoff_hz, double q) {
        f_ = 2 * std::sin(std::numbers::pi * std::min(cutoff_hz, rate / 6) / rate);
        damp_ = 1 / q;
    }
    float low(float in) {
        step(in);
        return low_;
    }
    float band(float in) {
        step(in);
        return band_;
    }
    float high(float in) {
        step(in);
        return in - low_ - static_cast<float>(damp_) * band_;
    }

private:
    void step(float in) {
        low_ += static_cast<float>(f_) * band_;
        const float high = in - low_ - static_cast<float>(damp_) * band_;
        band_ += static_cast<float>(f_) * high;
    }
    double f_ = 0.1, damp_ = 1;
    float low_ = 0, band_ = 0;
};

// An exponential fall to nothing at `per_second` nepers per second, one sample at a time.
class Decay {
public:
    explicit Decay(double per_second) : step_(std::exp(-per_second / rate)) {}
    double next() {
        const double v = v_;
        v_ *= step_;
        return v;
    }

private:
    double v_ = 1, step_;
};

// Attack, decay to sustain, and release after `length` seconds; one sample at a time.
class Adsr {
public:
    Adsr(double attack, double decay, double sustain, double release, double length)
        : attack_(frame(attack)), hold_(frame(length)), release_len_(release), sustain_(sustain),
          decay_(1 / decay), release_(1 / release) {}
    double next() {
        double v = n_ < attack_ ? double(n_) / attack_ : sustain_ + (1 - sustain_) * decay_.next();
        if (n_ >= hold_) v *= release_.next();
        ++n_;
        return v;
    }
    size_t frames() const { return hold_ + frame(release_len_ * 7); }

private:
    static size_t frame(double s) { return static_cast<size_t>(s * rate + 0.5); }
    size_t n_ = 0, attack_, hold_;
    double release_len_, sustain_;
    Decay decay_, release_;
};

// Constant-power gains of a pan position from -1 (left) to 1 (right).
struct Pan {
    float l, r;
    explicit Pan(double pan)
        : l(static_cast<float>(std::cos((pan + 1) * std::numbers::pi / 4))),
          r(static_cast<float>(std::sin((pan + 1) * std::numbers::pi / 4))) {}
};

// A stereo buffer; mixing never reads or writes outside it.
struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(size_t frames) : l(frames, 0.0f), r(frames, 0.0f) {}
    size_t frames() const { return l.size(); }
    void add(size_t i, float v, Pan pan) {
        if (i >= l.size()) return;
        l[i] += v * pan.l;
        r[i] += v * pan.r;
    }
    void add_mono(size_t i, float v) {
        if (i >= l.size()) return;
        l[i] += v;
        r[i] += v;
    }
};

inline size_t frame_at(double seconds) { return seconds <= 0 ? 0 : static_cast<size_t>(seconds * rate + 0.5); }

// Freeverb-style room: eight damped combs and four allpasses per side, the right side detuned.
void reverb(const Stereo& in, Stereo& out, double room, double damp, double wet);

// Ping-pong delay of `seconds` with feedback.
void pingpong(const Stereo& in, Stereo& out, double seconds, double feedback, double wet);

}  // namespace lightshow::synth
