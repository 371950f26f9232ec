// The gentle mode against the show as drawn, over a whole show (fixed seed), off screen, on the
// CPU: what the flash limiter costs per frame over the picture the CPU renderer draws, on the
// threads given (LP_NUM_THREADS, 2 unless told); how far the gentle picture departs from the drawn
// one (mean difference in relative luminance, and the share of pixels within one level of 8 bits)
// in the calm seconds, those the analyzer finds within the limit with half a flash to spare, and in
// the others; and the analyzer's verdicts on both, by each reading. Beside the cost, what bounds it
// from below: the least that a pass keeping 16 bytes of state for every pixel costs here, and how
// much of the picture changes from one frame to the next (which no pass may skip).
// Usage: gentle_bench [FROM [TO]]   (seconds; default: the whole show; the limiter starts two
// seconds before FROM)
#include "bench/stretch.h"
#include "draw/cpu_renderer.h"
#include "draw/gentle_picture.h"
#include "draw/picture_scale.h"
#include "flashes/analyzer.h"
#include "flashes/work_pool.h"
#include "runner/landmarks.h"
#include "runner/show_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <set>
#include <string>
#include <vector>

using namespace lightshow;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int width = picture_width, height = picture_height;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The least that keeping 16 bytes of state for every pixel costs: one pass that reads the drawn
// picture and the state and writes the picture and the state, as the limiter's pass over every
// pixel must at least, in bands on the pool. The median of `frames`.
double per_pixel_state_ms(flashes::WorkPool& pool, int frames = 120) {
    const size_t pixels = size_t(width) * height;
    std::vector<uint32_t> state(pixels * 4);
    std::vector<uint16_t> drawn(pixels, 0x1234), shown(pixels);
    std::vector<double> ms;
    for (int f = 0; f < frames; ++f) {
        const auto t0 = Clock::now();
        pool.run(4 * pool.threads(), [&](size_t part) {
            const size_t first = pixels * part / (4 * pool.threads()), last = pixels * (part + 1) / (4 * pool.threads());
            for (size_t p = first; p < last; ++p) {
                shown[p] = drawn[p];
                for (int k = 0; k < 4; ++k) state[4 * p + k] += 1;
            }
        });
        ms.push_back(ms_since(t0));
    }
    return median(ms);
}

std::vector<uint8_t> rgb_of(const Picture& picture) { return PictureScaler(picture_width, picture_height).scale(picture); }

// The share of the picture's 64x64 tiles (a software rasterizer's) in which any pixel of `now`
// differs from `before`.
double share_of_tiles_changed(const std::vector<uint8_t>& before, const std::vector<uint8_t>& now) {
    constexpr int tile = 64, w = width, h = height, row = tile * 3;
    int changed = 0;
    for (int ty = 0; ty < h; ty += tile)
        for (int tx = 0; tx < w; tx += tile)
            for (int y = ty; y < ty + tile; ++y) {
                const size_t at = (size_t(y) * w + size_t(tx)) * 3;
                if (!std::equal(&now[at], &now[at] + row, &before[at])) {
                    ++changed;
                    break;
                }
            }
    return double(changed) / double((w / tile) * (h / tile));
}

double share_within_a_level(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    long within = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        within += std::abs(a[i] - b[i]) <= 1 && std::abs(a[i + 1] - b[i + 1]) <= 1 && std::abs(a[i + 2] - b[i + 2]) <= 1;
    return double(within) / double(a.size() / 3);
}

double mean_luminance_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        sum += std::fabs(double(flashes::luminance(a[i], a[i + 1], a[i + 2])) - flashes::luminance(b[i], b[i + 1], b[i + 2]));
    return sum / double(a.size() / 3);
}

}  // namespace

int main(int argc, char** argv) {
    const auto [from, to] = stretch_asked(argc, argv);
    const size_t threads = threads_asked(2);
    CpuRenderer drawer(threads);
    GentlePicture gentle(threads);
    flashes::WorkPool pool(threads);
    ShowRunner runner(reference_seed);
    flashes::Analyzer drawn_flashes(width, height, from), shown_flashes(width, height, from);
    std::vector<double> cost, difference, within, changed;
    std::vector<uint8_t> last_drawn;
    for (long f = std::max(0L, from - 120); f < to && !runner.finished(); ++f) {
        runner.compose(f);
        drawer.draw(runner.batch());
        const auto t0 = Clock::now();
        const Picture& shown = gentle.limit(drawer.picture());
        const double gentle_ms = ms_since(t0);
        if (f < from) continue;
        cost.push_back(gentle_ms);
        const std::vector<uint8_t> a = rgb_of(drawer.picture()), b = rgb_of(shown);
        drawn_flashes.add(a.data());
        shown_flashes.add(b.data());
        difference.push_back(mean_luminance_difference(a, b));
        if (!last_drawn.empty()) changed.push_back(share_of_tiles_changed(last_drawn, a));
        last_drawn = a;
        within.push_back(share_within_a_level(a, b));
    }
    // Per second of the drawn show: within the limit with half a flash to spare by every deciding
    // reading, the second after one without (where a held area may still ease back), or without.
    const size_t seconds = difference.size() / 60 + 2;
    std::vector<bool> spare(seconds + 1, true);
    for (const auto& s : drawn_flashes.report().seconds)
        spare[size_t(s.second - from / 60)] = std::max(s.flashes, s.red_flashes) <= flashes::max_transitions / 2.0 - 0.5;
    struct Kind {
        const char* name;
        double sum = 0, least = 1;
        long frames = 0, close = 0;  // frames, and those with 99.5 % of pixels within a level
        std::set<size_t> far = {};   // the seconds of frames that are not
        void add(double d, double w, size_t second) {
            sum += d, ++frames, least = std::min(least, w);
            w >= 0.995 ? void(++close) : void(far.insert(second));
        }
    } calm{"calm: half a flash to spare"}, after{"calm, after others (held areas ease back)"}, others{"without half a flash to spare"};
    for (size_t f = 0; f < difference.size(); ++f) {
        const size_t s = f / 60, second = size_t(from / 60) + s;
        Kind& kind = !spare[s] ? others : s > 0 && !spare[s - 1] ? after : calm;
        kind.add(difference[f], within[f], second);
    }
    std::vector<double> sorted = cost;
    std::sort(sorted.begin(), sorted.end());
    std::printf("| the gentle show against the show as drawn | |\n|---|---|\n");
    std::printf("| stretch | %ld-%ld s |\n", from / 60, (from + long(difference.size())) / 60);
    std::printf("| the limiter over a drawn frame, on the CPU, %zu thread%s | median %.2f ms, p99 %.2f ms, most %.2f ms |\n", threads,
                threads == 1 ? "" : "s", sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back());
    std::printf("| the least a pass over every pixel keeping 16 bytes of state for each costs: reading the drawn picture "
                "and the state, writing both | median %.2f ms |\n",
                per_pixel_state_ms(pool));
    std::printf("| 64x64 tiles in which the drawn picture changes from one frame to the next | median %.0f %%, mean %.0f %% |\n",
                100 * median(changed), 100 * std::accumulate(changed.begin(), changed.end(), 0.0) / double(changed.size()));
    std::printf("| seconds over the limit, as drawn / gently | %zu / %zu |\n\n", drawn_flashes.report().failing().size(),
                shown_flashes.report().failing().size());
    std::printf("| seconds as drawn | frames | mean difference in relative luminance | pixels within a level of the drawn ones, "
                "worst frame | frames with 99.5 %% of them within a level | seconds with a frame that has not |\n"
                "|---|---|---|---|---|---|\n");
    for (const Kind* k : {&calm, &after, &others}) {
        std::string seconds;
        for (const size_t second : k->far) seconds.append(seconds.empty() ? "" : ", ").append(std::to_string(second));
        std::printf("| %s | %ld | %.4f | %.2f %% | %.1f %% | %s |\n", k->name, k->frames, k->frames ? k->sum / double(k->frames) : 0.0,
                    100 * k->least, k->frames ? 100.0 * double(k->close) / double(k->frames) : 0.0, seconds.c_str());
    }
    std::printf("\n| reading | seconds over the limit as drawn | gently | which, gently |\n|---|---|---|---|\n");
    for (size_t i = 0; i < flashes::readings.size(); ++i) {
        std::string gently;
        for (const auto* s : shown_flashes.report().failing(i)) gently.append(gently.empty() ? "" : ", ").append(std::to_string(s->second));
        std::printf("| %s%s | %zu | %zu | %s |\n", flashes::name_of(flashes::readings[i]).c_str(),
                    flashes::readings[i].deciding() ? "" : " (reported)", drawn_flashes.report().failing(i).size(),
                    shown_flashes.report().failing(i).size(), gently.c_str());
    }
}
