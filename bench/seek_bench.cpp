// What a seek costs: the picture of the moment (the show brought there pass by pass, a seek back
// replayed from its seed, the last frame drawn on the CPU) and the music from there when it has
// to be decoded afresh (a seek back before where its decoding began). Five of each; prints
// Markdown rows of the table bench/keys_bench.sh writes.
#include "assets/embedded_track.h"
#include "draw/cpu_renderer.h"
#include "runner/landmarks.h"
#include "runner/pacing.h"
#include "sound/track.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace lightshow;

namespace {

// `prepare` untimed, then `f` timed, five times: "median | fastest | slowest" in ms.
void row(const char* what, const std::function<void()>& prepare, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(t.begin(), t.end());
    std::printf("| %s | %.0f ms | %.0f ms | %.0f ms |\n", what, t[2], t[0], t[4]);
}

long frame_at(double s) { return frame_to_show(s * 1000, -1); }

}  // namespace

int main() {
    CpuRenderer cpu(2);
    ShowRunner runner(reference_seed);
    const auto seek = [&](double from_s, double to_s) {
        return std::pair<std::function<void()>, std::function<void()>>{[&runner, from_s] { bring_to(runner, frame_at(from_s)); },
                                                                       [&runner, &cpu, to_s] {
                                                                           bring_to(runner, frame_at(to_s));
                                                                           cpu.draw(runner.batch());
                                                                       }};
    };
    const struct {
        const char* what;
        double from_s, to_s;
    } seeks[] = {
        {"the picture, 160 s back to 150 s (replayed from the seed)", 160, 150},
        {"the picture, 10 s back to 5 s", 10, 5},
        {"the picture, 100 s on to 160 s", 100, 160},
        {"the picture, 150 s on to 155 s", 150, 155},
        {"the picture, a frame back at 160 s", 160, 160 - 1.0 / 60},
    };
    for (const auto& s : seeks) {
        const auto [prepare, f] = seek(s.from_s, s.to_s);
        row(s.what, prepare, f);
    }
    const Bytes stream = track_bytes(embedded_track());
    row("the music from 150 s, decoded afresh to its first half second", [] {}, [&] {
        const Decoding music(stream, 150);
        music.wait_for(music.begun() + size_t(music.sound().rate / 2) * size_t(music.sound().channels));
    });
}
