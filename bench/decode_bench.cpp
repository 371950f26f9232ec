// Decoding the embedded track: our loader (in parts, and sequentially) against oggdec on the
// same bytes, in one run; medians of five, as a Markdown table.
#include "assets/embedded_track.h"
#include "sound/track.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace lightshow;

namespace {

template <class F>
double median_ms(F&& f) {
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(t.begin(), t.end());
    return t[2];
}

}  // namespace

int main() {
    const std::string oggdec = "oggdec -Q -R -o /dev/null " + std::string(LIGHTSHOW_TRACK_PATH);
    const double theirs = median_ms([&] {
        if (std::system(oggdec.c_str()) != 0) std::exit(1);
    });
    const double sequential = median_ms([] { decode_track(embedded_track(), 1); });
    const double ours = median_ms([] { decode_track(embedded_track()); });
    std::printf("| decoder, the whole track | median of five (ms) | against oggdec |\n|---|---|---|\n");
    std::printf("| oggdec | %.1f | 1.00x |\n", theirs);
    std::printf("| the loader, sequential | %.1f | %.2fx |\n", sequential, theirs / sequential);
    std::printf("| the loader, in parts (a thread per core) | %.1f | %.2fx |\n", ours, theirs / ours);
}
