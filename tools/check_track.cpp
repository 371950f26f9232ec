// Build-time check of a track given with TRACK=: it must decode whole as Ogg Vorbis.
#include "sound/sound.h"
#include "tools/file_bytes.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace lightshow;

// The exit status tells the build what happened: 2 for wrong usage, 1 for a track that cannot be
// read, decoded or played, 0 for a usable one.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TRACK.ogg\n", argv[0]);
        return 2;
    }
    // Declared outside the try block so the bytes outlive it; reading and decoding are caught
    // separately to give each its own message.
    std::vector<std::byte> bytes;
    try {
        bytes = tools::file_bytes(argv[1]);
    } catch (const std::runtime_error&) {
        std::fprintf(stderr, "TRACK %s: cannot be read\n", argv[1]);
        return 1;
    }
    try {
        const Sound s = decode_vorbis(bytes);
        std::printf("TRACK %s: %d channels, %ld Hz, %.2f s\n", argv[1], s.channels, s.rate,
                    static_cast<double>(s.frames()) / s.rate);
        // Decoding alone is not enough, as a valid stream may have more than two channels.
        if (s.channels < 1 || s.channels > 2) {
            std::fprintf(stderr, "TRACK %s: %d channels; the show plays mono or stereo\n", argv[1], s.channels);
            return 1;
        }
        return 0;
    } catch (const SoundError& e) {
        std::fprintf(stderr, "TRACK %s is not a playable Ogg Vorbis stream: %s\n", argv[1], e.what());
        return 1;
    }
}
