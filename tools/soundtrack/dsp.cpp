/*
 * Adds a room reverb and a ping-pong echo on top of what the output buffer already holds. Both run
 * sample by sample over delay lines local to the call, so no tail carries over to the next call.
 * The output needs at least as many frames as the input, because writes are unchecked.
 */
#include "tools/soundtrack/dsp.h"

namespace lightshow::synth {
namespace {

class Comb {
public:
    explicit Comb(size_t n) : buf_(n, 0.0f) {}
    float process(float in, float feedback, float damp) {
        const float out = buf_[i_];
        // One-pole low-pass inside the loop: a damp of 0 repeats the input evenly, while a higher
        // damp dulls each further pass.
        store_ = out * (1 - damp) + store_ * damp;
        buf_[i_] = in + store_ * feedback;
        if (++i_ == buf_.size()) i_ = 0;
        return out;
    }

private:
    std::vector<float> buf_;
    size_t i_ = 0;
    float store_ = 0;
};

class Allpass {
public:
    explicit Allpass(size_t n) : buf_(n, 0.0f) {}
    float process(float in) {
        const float b = buf_[i_];
        // An input of 1 comes out as -1 at once, then as 1, 0.5 and 0.25 at intervals of n
        // samples.
        const float out = b - in;
        buf_[i_] = in + b * 0.5f;
        if (++i_ == buf_.size()) i_ = 0;
        return out;
    }

private:
    std::vector<float> buf_;
    size_t i_ = 0;
};

void reverb_side(const std::vector<float>& mono, std::vector<float>& out, size_t spread, double room, double damp,
                 double wet) {
    const size_t combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const size_t allpasses[] = {556, 441, 341, 225};
    std::vector<Comb> c;
    std::vector<Allpass> a;
    for (size_t n : combs) c.emplace_back(n + spread);
    for (size_t n : allpasses) a.emplace_back(n + spread);
    const auto fb = static_cast<float>(room), d = static_cast<float>(damp), w = static_cast<float>(wet);
    for (size_t i = 0; i < mono.size(); ++i) {
        const float in = mono[i] * 0.015f;
        float sum = 0;
        for (auto& comb : c) sum += comb.process(in, fb, d);
        for (auto& ap : a) sum = ap.process(sum);
        out[i] += sum * w;
    }
}

}  // namespace

void reverb(const Stereo& in, Stereo& out, double room, double damp, double wet) {
    std::vector<float> mono(in.frames());
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = in.l[i] + in.r[i];
    reverb_side(mono, out.l, 0, room, damp, wet);
    reverb_side(mono, out.r, 23, room, damp, wet);
}

void pingpong(const Stereo& in, Stereo& out, double seconds, double feedback, double wet) {
    const size_t n = frame_at(seconds);
    std::vector<float> dl(n, 0.0f), dr(n, 0.0f);
    size_t i_ = 0;
    const auto fb = static_cast<float>(feedback), w = static_cast<float>(wet);
    // With 1 on both inputs at frame 0, the left gets wet at n, the right feedback * wet at 2n,
    // the left feedback squared * wet at 3n.
    for (size_t i = 0; i < in.frames(); ++i) {
        const float l = dl[i_], r = dr[i_];
        dl[i_] = (in.l[i] + in.r[i]) * 0.5f + r * fb;  // the left tap feeds the right and back
        dr[i_] = l * fb;
        if (++i_ == n) i_ = 0;
        out.l[i] += l * w;
        out.r[i] += r * w;
    }
}

}  // namespace lightshow::synth
