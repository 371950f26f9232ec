// The gentle mode against the show as drawn, over a whole show (fixed seed), off screen: what the
// flash limiter costs per frame with GL completion (llvmpipe here), how far the gentle picture
// departs from the drawn one (mean difference in relative luminance, in the seconds the analyzer
// finds safe and in those it does not), and the analyzer's verdicts on both, by each reading.
// Usage: gentle_bench [SECONDS]   (default: the whole show)
#include "draw/gl_renderer.h"
#include "draw/offscreen_gl.h"
#include "flashes/analyzer.h"
#include "runner/show_runner.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace lightshow;

namespace {

using Clock = std::chrono::steady_clock;

double submit_ms(GlRenderer& r, const Batch& b) {
    const auto t0 = Clock::now();
    r.submit(b);
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double mean_luminance_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        sum += std::fabs(double(flashes::luminance(a[i], a[i + 1], a[i + 2])) - flashes::luminance(b[i], b[i + 1], b[i + 2]));
    return sum / double(a.size() / 3);
}

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) * 60 : last_frame + 1;
    OffscreenGl gl;
    GlRenderer plain, gentle;
    gentle.set_gentle(true);
    ShowRunner runner(20261215);
    flashes::Analyzer drawn_flashes(GlRenderer::width, GlRenderer::height), shown_flashes(GlRenderer::width, GlRenderer::height);
    std::vector<double> cost, difference;
    for (long f = 0; f < frames && !runner.finished(); ++f) {
        runner.compose(f);
        const double plain_ms = submit_ms(plain, runner.batch());
        const double gentle_ms = submit_ms(gentle, runner.batch());
        cost.push_back(gentle_ms - plain_ms);
        const std::vector<uint8_t> a = plain.read_rgb(), b = gentle.read_rgb();
        drawn_flashes.add(a.data());
        shown_flashes.add(b.data());
        difference.push_back(mean_luminance_difference(a, b));
    }
    // Per second of the drawn show: safe or not, and the mean difference there.
    double safe_sum = 0, hazard_sum = 0;
    long safe_n = 0, hazard_n = 0;
    std::vector<bool> fails(difference.size() / 60 + 2, false);
    for (const auto& s : drawn_flashes.report().seconds) fails[size_t(s.second)] = s.fails();
    for (size_t f = 0; f < difference.size(); ++f)
        (fails[f / 60] ? (hazard_sum += difference[f], ++hazard_n) : (safe_sum += difference[f], ++safe_n));
    std::vector<double> sorted = cost;
    std::sort(sorted.begin(), sorted.end());
    std::printf("limiter with GL completion (%s): median %.2f ms, p99 %.2f ms, max %.2f ms a frame\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), sorted[sorted.size() / 2],
                sorted[sorted.size() * 99 / 100], sorted.back());
    std::printf("mean difference in relative luminance, gentle against drawn: %.4f in the %ld safe seconds' frames, "
                "%.4f in the %ld failing seconds' frames\n",
                safe_n ? safe_sum / double(safe_n) : 0.0, safe_n, hazard_n ? hazard_sum / double(hazard_n) : 0.0, hazard_n);
    std::printf("seconds over the limit: %zu as drawn, %zu gently\n", drawn_flashes.report().failing().size(),
                shown_flashes.report().failing().size());
    for (size_t i = 0; i < flashes::readings.size(); ++i) {
        std::string gently;  // which seconds
        for (const auto* s : shown_flashes.report().failing(i)) gently.append(gently.empty() ? ": " : ", ").append(std::to_string(s->second));
        std::printf("  %-12s %3zu as drawn, %3zu gently%s\n", flashes::name_of(flashes::readings[i]).c_str(),
                    drawn_flashes.report().failing(i).size(), shown_flashes.report().failing(i).size(), gently.c_str());
    }
}
