// Writes a stand-in soundtrack: 7,181,538 stereo frames at 44.1 kHz, silent but for
// short soft clicks where the show has its cues, so timing can be checked by ear.
#include "tools/vorbis_writer.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.ogg\n", argv[0]);
        return 2;
    }
    constexpr long rate = 44100;
    constexpr size_t frames = 7181538;
    // Show-clock times of the cues; a pass with clock z is on screen about z + 250 ms after the music starts.
    const double cues_ms[] = {0,     12000, 35900, 39000, 41900, 44900,  47900,  50900,
                              53900, 56900, 60000, 129500, 155500, 158700, 165000};
    std::vector<float> pcm(frames * 2, 0.0f);
    for (double cue : cues_ms) {
        const size_t start = static_cast<size_t>((cue + 250.0) * rate / 1000.0);
        for (size_t i = 0; i < rate / 20 && start + i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            const float v = static_cast<float>(0.25 * std::exp(-t * 60.0) * std::sin(2 * std::numbers::pi * 880.0 * t));
            pcm[(start + i) * 2] = v;
            pcm[(start + i) * 2 + 1] = v;
        }
    }
    try {
        tools::write_ogg_vorbis(argv[1], pcm, {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "placeholder track: %s\n", e.what());
        return 1;
    }
    return 0;
}
