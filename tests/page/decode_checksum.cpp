// Decodes an Ogg Vorbis file with the show's loader and prints what came out: channels, rate,
// frames and a 64-bit FNV-1a checksum of the 16-bit samples. Built for the desktop and for
// WebAssembly (run by Node), so that the two decoders can be compared on the same track:
//   decode_checksum TRACK [--write RAW]     also writes the samples (16-bit, little-endian)
//   decode_checksum TRACK --against RAW     compares them with samples another build wrote
#include "sound/sound.h"
#include "tools/file_bytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) try {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: decode_checksum TRACK [--write RAW | --against RAW]\n");
        return 2;
    }
    const lightshow::Sound s = lightshow::decode_vorbis(lightshow::tools::file_bytes(argv[1]), 1);
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto* p = reinterpret_cast<const uint8_t*>(s.pcm.data());
    for (size_t i = 0; i < s.pcm.size() * sizeof(int16_t); ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
    std::printf("%d channels, %ld Hz, %zu frames, checksum %016llx\n", s.channels, s.rate, s.frames(),
                static_cast<unsigned long long>(hash));
    if (argc == 2) return 0;
    const std::string mode = argv[2];
    if (mode == "--write") {
        std::ofstream(argv[3], std::ios::binary).write(reinterpret_cast<const char*>(s.pcm.data()), std::streamsize(s.pcm.size() * 2));
        return 0;
    }
    const std::vector<std::byte> other = lightshow::tools::file_bytes(argv[3]);
    if (other.size() != s.pcm.size() * 2) {
        std::printf("lengths differ: %zu samples against %zu\n", s.pcm.size(), other.size() / 2);
        return 1;
    }
    size_t differ = 0;
    int most = 0;
    for (size_t i = 0; i < s.pcm.size(); ++i) {
        const int theirs = static_cast<int16_t>(std::to_integer<uint16_t>(other[2 * i]) | std::to_integer<uint16_t>(other[2 * i + 1]) << 8);
        const int d = std::abs(theirs - s.pcm[i]);
        differ += d != 0;
        most = std::max(most, d);
    }
    std::printf("%zu of %zu samples differ (%.4f %%), by at most %d\n", differ, s.pcm.size(), 100.0 * double(differ) / double(s.pcm.size()), most);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "decode_checksum: %s\n", e.what());
    return 1;
}
