// A developer's look at a track, as Markdown tables: its levels, each hit's place and margin over
// the quarter second before it, and for each 16-s stretch of the long middle (60 to 155.5 s of
// show time) its level, the share of its low, middle and high bands, and how far it differs from
// the stretch before.
// Usage: soundtrack_stats TRACK.ogg
#include "sound/sound.h"
#include "tools/file_bytes.h"
#include "tools/soundtrack/levels.h"
#include "tools/soundtrack/soundtrack.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace lightshow;
using namespace lightshow::soundtrack;

namespace {

void levels(const Sound& s) {
    int peak = 0;
    double sum[2] = {0, 0};
    for (size_t i = 0; i < s.pcm.size(); ++i) {
        peak = std::max(peak, std::abs(int(s.pcm[i])));
        sum[i % 2] += s.pcm[i];
    }
    const double length = double(s.frames()) / s.rate;
    std::printf("| level | dBFS |\n|---|---|\n");
    std::printf("| peak | %.1f |\n", dbfs(peak / 32768.0));
    std::printf("| RMS, the whole track | %.1f |\n", dbfs(rms(s, 0, length)));
    std::printf("| RMS, the intro (0-12 s of show time) | %.1f |\n", dbfs(rms(s, at(0), at(12000))));
    std::printf("| RMS, the first groove (12-35.9 s) | %.1f |\n", dbfs(rms(s, at(12000), at(35900))));
    std::printf("| RMS, a dark phase (36.4-37.8 s) | %.1f |\n", dbfs(rms(s, at(36400), at(37800))));
    std::printf("| RMS, the drop to the breakdown (60-155.5 s) | %.1f |\n", dbfs(rms(s, at(60000), at(155500))));
    std::printf("| DC offset, left and right | %.1f, %.1f |\n\n", dbfs(std::abs(sum[0]) / s.frames() / 32768.0 + 1e-12),
                dbfs(std::abs(sum[1]) / s.frames() / 32768.0 + 1e-12));

    std::printf("| hit (show time, ms) | onset found, from its place (ms) | over the quarter second before it (dB) |\n");
    std::printf("|---|---|---|\n");
    for (double zeit : hits) {
        const double hit = at(zeit);
        std::printf("| %.0f | %+.1f | %.1f |\n", zeit, (onset_near(s, hit, 0.25) - hit) * 1000,
                    bands(s, hit, hit + 0.25).level() - bands(s, hit - 0.25, hit).level());
    }
}

void stretches(const Sound& s) {
    std::printf("\n| stretch (s of the track) | level (dBFS) | < 250 Hz | 250 Hz-2.5 kHz | > 2.5 kHz | largest change from the stretch before |\n");
    std::printf("|---|---|---|---|---|---|\n");
    Bands before;
    const double end = at(155500);
    for (double from = at(60000); from < end - 1; from += 16) {
        const double to = std::min(from + 16, end);
        const Bands b = bands(s, from, to);
        std::printf("| %.1f-%.1f | %.1f | %.1f | %.1f | %.1f |", from, to, b.level(), b.low_share(), b.mid_share(), b.high_share());
        if (from > at(60000)) std::printf(" %.1f", difference(b, before));
        std::printf(" |\n");
        before = b;
    }
    std::printf("\n(The bands' shares are in dB of the stretch's level.)\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundtrack_stats TRACK.ogg\n");
        return 2;
    }
    try {
        const Sound s = decode_vorbis(tools::file_bytes(argv[1]));
        levels(s);
        stretches(s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundtrack_stats: %s\n", e.what());
        return 1;
    }
}
