// Composes the soundtrack and writes it as Ogg Vorbis.
#include "tools/soundtrack/soundtrack.h"
#include "tools/vorbis_writer.h"

#include <cstdio>
#include <exception>

using namespace lightshow;

int main(int argc, char** argv) {
    // Exit status 2 marks wrong usage, 1 a failure while composing or writing, whose message goes
    // to stderr.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.ogg\n", argv[0]);
        return 2;
    }
    try {
        const std::vector<float> pcm = soundtrack::compose();
        // The channel count of 2 must match the interleaved stereo that compose() returns.
        tools::write_ogg_vorbis(argv[1], pcm, {2, soundtrack::sample_rate, 0.7f});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundtrack: %s\n", e.what());
        return 1;
    }
    return 0;
}
