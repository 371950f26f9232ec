// Encodes interleaved float PCM to an Ogg Vorbis file with libvorbisenc.
// Deterministic: the same samples always give the same bytes.
#pragma once

#include <span>
#include <string>

namespace tools {

struct VorbisSettings {
    int channels = 2;
    long rate = 44100;
    long nominal_bitrate = 224000;  // managed average bit rate
};

// Writes `samples` (interleaved, nominally in [-1, 1]) to `path`. Throws std::runtime_error.
void write_ogg_vorbis(const std::string& path, std::span<const float> samples, const VorbisSettings& settings);

}  // namespace tools
