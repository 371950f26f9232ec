// Levels of a decoded track, as the soundtrack's tests and its developer's look measure them.
#pragma once

#include "sound/sound.h"
#include "tools/soundtrack/dsp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace lightshow::soundtrack {

struct Bands {
    double all = 0, low = 0, mid = 0, high = 0;  // mean squares, full scale 1

    // In dB: the level, and each band's share of it.
    double level() const { return decibels(all); }
    double low_share() const { return decibels(low) - level(); }
    double mid_share() const { return decibels(mid) - level(); }
    double high_share() const { return decibels(high) - level(); }
    static double decibels(double mean_square) { return 10 * std::log10(mean_square + 1e-12); }
};

// The mono mix over [from, to) seconds, whole and split at 250 Hz and 2.5 kHz.
inline Bands bands(const Sound& s, double from, double to) {
    synth::Svf low, high;
    low.set(250, 0.7);
    high.set(2500, 0.7);
    Bands b;
    const auto first = static_cast<size_t>(from * s.rate), last = static_cast<size_t>(to * s.rate);
    for (size_t i = first; i < last; ++i) {
        const float m = (s.pcm[2 * i] + s.pcm[2 * i + 1]) / 65536.0f;
        const float l = low.low(m), h = high.high(m);
        b.all += m * m;
        b.low += l * l;
        b.high += h * h;
        b.mid += (m - l - h) * (m - l - h);
    }
    const double n = double(last - first);
    return {b.all / n, b.low / n, b.mid / n, b.high / n};
}

// How far a stretch differs from the one before: the largest change of its level or of a
// band's share, in dB.
inline double difference(const Bands& a, const Bands& b) {
    return std::max({std::abs(a.level() - b.level()), std::abs(a.low_share() - b.low_share()),
                     std::abs(a.mid_share() - b.mid_share()), std::abs(a.high_share() - b.high_share())});
}

inline double dbfs(double v) { return 20 * std::log10(v); }

// RMS over [from, to) seconds of both channels, full scale 1.
inline double rms(const Sound& s, double from, double to) {
    const auto a = static_cast<size_t>(from * s.rate) * 2, b = static_cast<size_t>(to * s.rate) * 2;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(s.pcm[i]) * s.pcm[i];
    return std::sqrt(sum / double(b - a)) / 32768.0;
}

// The strongest rise of short-time energy within `search` seconds of `t`: a plain onset detector
// over 5 ms hops of 10 ms windows, comparing each window with the one 10 ms before it.
inline double onset_near(const Sound& s, double t, double search) {
    const size_t hop = s.rate / 200, win = 2 * hop;
    const auto first = static_cast<size_t>((t - search) * s.rate), last = static_cast<size_t>((t + search) * s.rate);
    auto energy = [&](size_t at) {
        double e = 1e-9;
        for (size_t i = at; i < at + win; ++i) {
            const double m = (double(s.pcm[2 * i]) + s.pcm[2 * i + 1]) / 65536.0;
            e += m * m;
        }
        return e;
    };
    double best = -1e9, best_t = 0;
    for (size_t at = first; at < last; at += hop) {
        const double rise = std::log(energy(at)) - std::log(energy(at - win));
        if (rise > best) {
            best = rise;
            best_t = double(at) / s.rate;
        }
    }
    return best_t;
}

}  // namespace lightshow::soundtrack
