// Decoding a whole Ogg Vorbis stream from memory into 16-bit signed interleaved PCM.
#pragma once

#include "platform/resources.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

struct SoundError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Sound {
    int channels = 0;
    long rate = 0;
    std::vector<int16_t> pcm;  // interleaved

    size_t frames() const { return channels ? pcm.size() / channels : 0; }
};

// Throws SoundError when the block is not a complete, intact Ogg Vorbis stream.
Sound decode_vorbis(Bytes stream);
