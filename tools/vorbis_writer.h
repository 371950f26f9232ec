// Encodes interleaved float PCM to an Ogg Vorbis file with libvorbisenc.
// Deterministic: the same samples always give the same bytes.
#pragma once

#include <span>
#include <string>

namespace lightshow::tools {

struct VorbisSettings {
    int channels = 2;
    long rate = 44100;
    float quality = 0.7f;  // variable bit rate; 0.7 is a nominal 224 kbit/s for 44.1 kHz stereo
};

// Writes `samples` (interleaved, nominally in [-1, 1]) to `path`. Throws std::runtime_error.
void write_ogg_vorbis(const std::string& path, std::span<const float> samples, const VorbisSettings& settings);

}  // namespace lightshow::tools
