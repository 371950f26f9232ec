/*
 * Synthesizes drums, pitched notes and transitions by mixing them into a shared stereo buffer.
 * Each call builds its own oscillators, filters and envelopes, then runs a loop that multiplies
 * source, filter and envelope and adds the result at the frame of its start time. Nothing is kept
 * between calls, so notes may overlap and be rendered in any order. Samples past the end of the
 * buffer are dropped, which lets tails run over it.
 */
#include "tools/soundtrack/instruments.h"

#include <algorithm>

namespace lightshow::synth {
namespace {

// Short fades at both ends of every sustained sound, so that no boundary clicks.
double edges(double t, double from, double to, double fade = 0.005) {
    // The clamp also covers frame rounding: a first frame that lands slightly before `from` gives
    // 0, not a negative gain.
    return std::clamp(std::min(t - from, to - t) / fade, 0.0, 1.0);
}

double ramp_in(size_t i, double seconds) { return std::min(1.0, i / (seconds * rate)); }

// High-passed noise, different on each side: the body of cymbals.
class Hiss {
public:
    Hiss(uint32_t seed, double cutoff) : left_(seed | 1), right_(seed * 2654435761u | 1) {
        hl_.set(cutoff, 0.7);
        hr_.set(cutoff * 1.04, 0.7);
    }
    void add(Stereo& out, size_t i, float gain) {
        if (i >= out.frames()) return;
        out.l[i] += gain * hl_.high(left_.next());
        out.r[i] += gain * hr_.high(right_.next());
    }

private:
    Noise left_, right_;
    Svf hl_, hr_;
};

}  // namespace

void kick(Stereo& out, double t, double gain) {
    const size_t start = frame_at(t), n = frame_at(0.45);
    Decay pitch(28), body(7.5), click(900);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        // The phase is summed from the current frequency, so the sine stays continuous while the
        // pitch falls from 155 Hz towards 45 Hz.
        phase += (45 + 110 * pitch.next()) / rate;
        const double env = body.next() * ramp_in(i, 0.0008);
        out.add_mono(start + i, static_cast<float>(gain * env * (std::sin(two_pi * phase) + 0.3 * click.next())));
    }
}

void clap(Stereo& out, double t, double gain) {
    // The seed comes from the start time, so a clap at a given time renders the same on every run,
    // while claps at other milliseconds mostly get other noise.
    Noise noise(static_cast<uint32_t>(t * 1000) | 1);
    Svf bp, body;
    bp.set(1500, 1.2);
    body.set(190, 4);
    Decay tail(16), tone(40);
    const size_t start = frame_at(t), n = frame_at(0.3), bursts = frame_at(0.03), spacing = frame_at(0.01);
    const Pan pan(0.05);
    for (size_t i = 0; i < n; ++i) {
        // three quick bursts, then the tail: the shape of hands clapping
        const double env = i < bursts ? std::exp(-double(i % spacing) / rate * 300) : tail.next();
        const float v = bp.band(noise.next()) * static_cast<float>(env * ramp_in(i, 0.0005));
        // A pulse of 40 frames, under 1 ms, strikes the resonant 190 Hz filter, which then rings
        // on by itself.
        const float thump = body.band(static_cast<float>(tone.next() * (i < 40 ? 1.0 : 0.0)));
        out.add(start + i, static_cast<float>(gain) * (v * 1.6f + thump * 2.0f), pan);
    }
}

void hat(Stereo& out, double t, double gain, bool open, double pan) {
    Noise noise(static_cast<uint32_t>(t * 4410) | 1);
    Svf hp;
    // Svf::set caps the cutoff at a sixth of the sample rate, so this one works at 7350 Hz.
    hp.set(8000, 0.9);
    Decay env(open ? 9.0 : 55.0);
    const size_t start = frame_at(t), n = frame_at(open ? 0.5 : 0.12);
    const Pan p(pan);
    for (size_t i = 0; i < n; ++i)
        out.add(start + i, static_cast<float>(gain * env.next() * ramp_in(i, 0.0005)) * hp.high(noise.next()), p);
}

void crash(Stereo& out, double t, double gain, double decay) {
    Hiss hiss(static_cast<uint32_t>(t * 77), 5000);
    // The rate and the frame count both scale with `decay`, so the sound always stops after 12
    // nepers, about -104 dB. The default of 1.6 gives 6.4 seconds.
    Decay env(3.0 / decay);
    const size_t start = frame_at(t), n = frame_at(decay * 4);
    for (size_t i = 0; i < n; ++i) hiss.add(out, start + i, static_cast<float>(gain * env.next() * ramp_in(i, 0.001)));
}

void boom(Stereo& out, double t, double gain) {
    const size_t start = frame_at(t), n = frame_at(1.6);
    Decay pitch(3), env(2.2);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        phase += (32 + 50 * pitch.next()) / rate;
        const double e = env.next() * ramp_in(i, 0.002);
        // The tanh flattens the sine's peaks, adding odd harmonics to a tone that falls from 82 Hz
        // towards 32 Hz.
        out.add_mono(start + i, static_cast<float>(gain * e * std::tanh(1.5 * std::sin(two_pi * phase))));
    }
}

void bass(Stereo& out, double t, double length, double note, double gain, double cutoff) {
    Adsr env(0.004, 0.15, 0.7, 0.03, length);
    Saw a(0.0), b(0.37);
    Svf lp;
    Decay pluck(18);
    const double hz = midi_hz(note);
    // The envelope outlasts `length` by seven release times, here 0.21 seconds, by which point the
    // release is down to e^-7, about 0.001.
    const size_t start = frame_at(t), n = env.frames();
    for (size_t i = 0; i < n; ++i) {
        // Advanced on every frame although the filter reads it on every fourth; moving it into the
        // branch would make the sweep four times slower.
        const double p = pluck.next();
        if (i % 4 == 0) lp.set(cutoff * (1 + 3 * p), 1.4);
        // The second saw sits an octave lower and 0.3% sharp, so the two drift slowly against each
        // other.
        const float osc = a.next(hz) + 0.6f * b.next(hz * 0.5 * 1.003);
        out.add_mono(start + i, static_cast<float>(gain * env.next()) * lp.low(osc) * 0.5f);
    }
}

void pad(Stereo& out, double t, double length, std::initializer_list<int> notes, double gain, double cutoff_from,
         double cutoff_to) {
    const size_t start = frame_at(t);
    int k = 0;
    for (int note : notes) {
        for (double detune : {-0.08, 0.09}) {
            Adsr env(0.6, 1.0, 0.85, 0.8, length);
            const size_t n = env.frames();
            Saw osc(0.13 * (k + detune * 10));
            Svf lp;
            const double hz = midi_hz(note + detune);
            // Even notes land at -0.68 and 0.34, odd ones at -0.28 and 0.74, so neighbouring notes
            // spread differently across the stereo field.
            const Pan pan(std::clamp(detune * 6 + (k % 2 ? 0.2 : -0.2), -0.8, 0.8));
            for (size_t i = 0; i < n; ++i) {
                // The glide spans the release too: with a length of 2.4 seconds n covers 8
                // seconds, so only 30% of the sweep is done when the note is let go.
                if (i % 16 == 0) lp.set(cutoff_from + (cutoff_to - cutoff_from) * double(i) / n, 0.9);
                out.add(start + i, static_cast<float>(gain * env.next() * 0.35) * lp.low(osc.next(hz)), pan);
            }
        }
        ++k;
    }
}

void pluck(Stereo& out, double t, double note, double gain, double pan, double cutoff) {
    Saw osc(0.0), sub(0.5);
    Svf lp;
    Decay bright(25), env(9);
    const double hz = midi_hz(note);
    const size_t start = frame_at(t), n = frame_at(0.6);
    const Pan p(pan);
    for (size_t i = 0; i < n; ++i) {
        const double b = bright.next();
        // The cutoff falls from 3.25 times `cutoff` to a quarter of it, so the note starts bright
        // and closes quickly.
        if (i % 4 == 0) lp.set(cutoff * (0.25 + 3 * b), 1.8);
        const double e = env.next() * ramp_in(i, 0.002);
        out.add(start + i, static_cast<float>(gain * e) * lp.low(osc.next(hz) + 0.5f * sub.next(hz * 1.005)), p);
    }
}

void lead(Stereo& out, double t, double length, double note, double gain) {
    Adsr env(0.01, 0.3, 0.75, 0.12, length);
    Saw a(0.0), b(0.5);
    Svf lp;
    Decay bright(6);
    const double hz = midi_hz(note);
    const size_t start = frame_at(t), n = env.frames();
    const Pan pan(0.1);
    for (size_t i = 0; i < n; ++i) {
        const double s = i / rate;
        // Vibrato of 0.4% at 5.5 Hz, faded in over the first 0.4 seconds so that the attack stays
        // on pitch.
        const double vibrato = 1 + 0.004 * std::sin(two_pi * 5.5 * s) * std::min(1.0, s / 0.4);
        const double br = bright.next();
        if (i % 8 == 0) lp.set(2200 + 2500 * br, 1.3);
        const float osc = a.next(hz * vibrato * 0.998) + b.next(hz * vibrato * 1.002);
        out.add(start + i, static_cast<float>(gain * env.next() * 0.4) * lp.low(osc), pan);
    }
}

void riser(Stereo& out, double from, double to, double gain) {
    Noise noise(12345);
    Svf bp;
    Saw saw(0.0);
    const size_t a = frame_at(from), b = frame_at(to);
    for (size_t i = a; i < b; ++i) {
        // Time is absolute here, and x runs from 0 to 1 across the span. The division is reached
        // only when the span holds at least one frame, so `to` is then greater than `from`.
        const double s = i / rate, x = (s - from) / (to - from);
        // The sweep is exponential, 300 Hz at the start and about 1900 Hz halfway; the filter's
        // 7350 Hz cap holds it from x of about 0.87 onwards.
        if (i % 8 == 0) bp.set(300 * std::pow(40.0, x), 3);
        const double env = x * x * edges(s, from, to, 0.01);
        const float v = bp.band(noise.next()) * 1.5f + 0.15f * saw.next(110 * std::pow(8.0, x));
        out.add_mono(i, static_cast<float>(gain * env) * v);
    }
}

void swell(Stereo& out, double from, double to, double gain) {
    Hiss hiss(777, 6000);
    const size_t a = frame_at(from), b = frame_at(to);
    for (size_t i = a; i < b; ++i) {
        const double s = i / rate, x = (s - from) / (to - from);
        // The cube keeps the sound back until late, with an eighth of the gain at the midpoint,
        // and the last 4 ms fade it out just before `to`.
        hiss.add(out, i, static_cast<float>(gain * x * x * x * edges(s, from, to, 0.004)));
    }
}

void drone(Stereo& out, double from, double to, double gain) {
    Saw a(0.0), b(0.3), c(0.6);
    Svf lp;
    const size_t first = frame_at(from), last = frame_at(to);
    const double ha = midi_hz(33), hb = midi_hz(40) * 1.002, hc = midi_hz(46) * 0.998;
    for (size_t i = first; i < last; ++i) {
        const double s = i / rate;
        // The cutoff swings between 180 and 320 Hz at 0.7 Hz. Its phase counts from `from`, so the
        // movement begins the same way wherever the drone is placed.
        if (i % 16 == 0) lp.set(180 + 140 * (0.5 + 0.5 * std::sin(two_pi * 0.7 * (s - from))), 2.5);
        const double env = std::min(1.0, (s - from) / 0.15) * edges(s, from, to, 0.02);
        const float v = a.next(ha) + 0.7f * b.next(hb) + 0.5f * c.next(hc);
        out.add_mono(i, static_cast<float>(gain * env) * lp.low(v));
    }
}

}  // namespace lightshow::synth
