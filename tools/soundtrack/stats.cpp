// A developer's look at a track: each hit's margin over the quarter second before it, and for
// each 16-s stretch of the long middle (60 to 155.5 s of show time) its level, the share of its
// low, middle and high bands, and how far it differs from the stretch before.
// Usage: soundtrack_stats TRACK.ogg
#include "sound/sound.h"
#include "tools/file_bytes.h"
#include "tools/soundtrack/levels.h"
#include "tools/soundtrack/soundtrack.h"

#include <cstdio>
#include <exception>

using namespace lightshow;
using namespace lightshow::soundtrack;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundtrack_stats TRACK.ogg\n");
        return 2;
    }
    Sound s;
    try {
        s = decode_vorbis(tools::file_bytes(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundtrack_stats: %s\n", e.what());
        return 1;
    }

    for (double zeit : hits) {
        const double hit = at(zeit);
        std::printf("hit at %6.2f s: %5.1f dB over the quarter second before it\n", hit,
                    bands(s, hit, hit + 0.25).level() - bands(s, hit - 0.25, hit).level());
    }
    std::printf("%-16s %7s %8s %7s %9s %8s\n", "stretch", "level", "<250 Hz", "mid", ">2.5 kHz", "change");
    Bands before;
    for (double from = at(60000); from < at(155500) - 1; from += 16) {
        const Bands b = bands(s, from, std::min(from + 16, at(155500)));
        std::printf("%6.1f-%6.1f s  %7.1f %8.1f %7.1f %9.1f", from, std::min(from + 16, at(155500)), b.level(),
                    b.low_share(), b.mid_share(), b.high_share());
        if (from > at(60000)) std::printf(" %8.1f", difference(b, before));
        std::printf("\n");
        before = b;
    }
    std::printf("(dB: the level in dBFS, each band's share of it, the largest change from the stretch before)\n");
}
