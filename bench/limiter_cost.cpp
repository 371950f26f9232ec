// What the gentle mode's flash limiter costs per frame over the picture the CPU renderer draws, on
// the threads given (LP_NUM_THREADS, 1 unless told), over a stretch of the show (fixed seed): the
// median, p99 and most; and a checksum of the pictures shown, the same for any threads, which a
// change that only speeds the limiter up keeps. Built for the desktop and, for the page's one thread, for WebAssembly
// (run with node). Usage: limiter_cost [FROM [TO]]   (seconds; default 0 to 170; the limiter
// starts two seconds before FROM)
#include "bench/stretch.h"
#include "draw/cpu_renderer.h"
#include "draw/gentle_picture.h"
#include "runner/landmarks.h"
#include "runner/show_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <vector>

using namespace lightshow;

int main(int argc, char** argv) {
    const auto [from, to] = stretch_asked(argc, argv);
    const size_t threads = threads_asked(1);
    CpuRenderer drawer(threads);
    GentlePicture gentle(threads);
    ShowRunner runner(reference_seed);
    std::vector<double> ms;
    uint64_t checksum = 1469598103934665603u;  // FNV-1a over the words shown
    for (long f = std::max(0L, from - 120); f < to && !runner.finished(); ++f) {
        runner.compose(f);
        drawer.draw(runner.batch());
        const auto t0 = std::chrono::steady_clock::now();
        const Picture& shown = gentle.limit(drawer.picture());
        if (f < from) continue;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        for (const uint16_t word : shown) checksum = (checksum ^ word) * 1099511628211u;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("| the limiter over a drawn frame, %ld-%ld s, %zu thread%s | median %.2f ms, p99 %.2f ms, most %.2f ms (pictures' checksum %016llx) |\n",
                from / 60, to / 60, threads, threads == 1 ? "" : "s", ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(),
                static_cast<unsigned long long>(checksum));
}
