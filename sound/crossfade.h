// A cut in the music without a click: what played fades out over a few milliseconds while what
// follows (another place in the track, or silence) fades in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lightshow {

class Crossfade {
public:
    // Frames of the fade: 5.8 ms at 44.1 kHz, below a click's threshold and too short to hear as a fade.
    static constexpr size_t frames = 256;

    // A cut now: `old` holds the interleaved samples that would have played next, at least
    // `frames` of them (fewer: silence after them).
    void cut(const int16_t* old, size_t old_frames, int channels);
    // Mixes the fade into the next `count` frames of `out`, which hold what follows the cut.
    void mix(int16_t* out, size_t count);
    bool fading() const { return done_ < frames; }

private:
    std::vector<int16_t> old_;  // what would have played, `frames` of it
    int channels_ = 1;
    size_t done_ = frames;
};

}  // namespace lightshow
