// libFuzzer target: any bytes given to the loader decode or fail with SoundError; nothing else.
// A custom mutator re-seals the Ogg pages' checksums after each mutation, so that damaged
// packets get past the container and into the Vorbis decoder.
#include "sound/sound.h"

#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace lightshow;

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const Sound s = decode_vorbis({reinterpret_cast<const std::byte*>(data), size});
        if (s.pcm.size() != s.frames() * static_cast<size_t>(s.channels)) __builtin_trap();
    } catch (const SoundError&) {
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int) {
    size = LLVMFuzzerMutate(data, size, max_size);
    for (size_t at = 0; at + 27 <= size;) {
        if (std::memcmp(data + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = data[at + 26];
        if (at + 27 + segments > size) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += data[at + 27 + i];
        const size_t header = 27 + segments;
        if (at + header + body > size) break;
        ogg_page page{data + at, static_cast<long>(header), data + at + header, static_cast<long>(body)};
        ogg_page_checksum_set(&page);
        at += header + body;
    }
    return size;
}
