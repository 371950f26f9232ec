/*
 * Keeps a copy of the outgoing samples and blends it into later output blocks, done_ carrying the
 * position across mix() calls.
 */
#include "sound/crossfade.h"

#include <algorithm>
#include <cmath>

namespace lightshow {

void Crossfade::cut(const int16_t* old, size_t old_frames, int channels) {
    channels_ = channels;
    old_.assign(frames * size_t(channels), 0);
    std::copy_n(old, std::min(old_frames, frames) * size_t(channels), old_.begin());
    done_ = 0;
}

void Crossfade::mix(int16_t* out, size_t count) {
    const size_t channels = size_t(channels_);
    for (size_t i = 0; i < count && done_ < frames; ++i, ++done_) {
        // Runs from 1/257 to 256/257; the two weights sum to 1, so the blend stays within 16 bits.
        const double in = double(done_ + 1) / (frames + 1);  // the new sound's share, rising
        for (size_t c = 0; c < channels; ++c) {
            int16_t& s = out[i * channels + c];
            s = int16_t(std::lround(s * in + old_[done_ * channels + c] * (1 - in)));
        }
    }
}

}  // namespace lightshow
