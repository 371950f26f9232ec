// Decoding a whole Ogg Vorbis stream from memory into 16-bit signed interleaved PCM.
#pragma once

#include "base/resources.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace lightshow {

struct SoundError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A vector whose new elements are left uninitialised: the decoder writes every one of them, and
// zero-filling 28 MB first would only cost page faults twice.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct Sound {
    int channels = 0;
    long rate = 0;
    std::vector<int16_t, UninitialisedAllocator<int16_t>> pcm;  // interleaved

    size_t frames() const { return channels ? pcm.size() / channels : 0; }
};

// Throws SoundError when the block is not a complete, intact Ogg Vorbis stream. The stream is
// decoded in `parts` stretches at once (0: one per core, long streams only); the samples are the
// same as from one sequential decode.
Sound decode_vorbis(Bytes stream, int parts = 0);

}  // namespace lightshow
