// The gentle mode against the show as drawn, over a whole show (fixed seed), off screen: what the
// flash limiter costs per frame with GL completion (llvmpipe here), the frame drawn and shown in a
// 1024x768 window each way; how far the gentle picture departs from the drawn one (mean difference
// in relative luminance, and the share of pixels within one level of 8 bits) in the calm seconds,
// those the analyzer finds within the limit with half a flash to spare, and in the others; and the
// analyzer's verdicts on both, by each reading.
// Usage: gentle_bench [FROM [TO]]   (seconds; default: the whole show; the limiter starts two
// seconds before FROM)
#include "draw/gl_renderer.h"
#include "draw/offscreen_gl.h"
#include "flashes/analyzer.h"
#include "runner/landmarks.h"
#include "runner/show_runner.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace lightshow;

namespace {

using Clock = std::chrono::steady_clock;

// A window's framebuffer of the picture's size.
struct Window {
    unsigned colour = 0, framebuffer = 0;
    Window() {
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GlRenderer::width, GlRenderer::height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    }
};

double shown_frame_ms(GlRenderer& r, const Batch& b, const Window& window) {
    const auto t0 = Clock::now();
    r.submit(b);
    r.draw_to_window(GlRenderer::width, GlRenderer::height, window.framebuffer);
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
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
    const long from = argc > 1 ? std::atol(argv[1]) * 60 : 0;
    const long to = argc > 2 ? std::atol(argv[2]) * 60 : last_frame + 1;
    OffscreenGl gl;
    GlRenderer plain, gentle;
    gentle.set_gentle(true);
    const Window window;
    ShowRunner runner(reference_seed);
    flashes::Analyzer drawn_flashes(GlRenderer::width, GlRenderer::height, from),
        shown_flashes(GlRenderer::width, GlRenderer::height, from);
    std::vector<double> cost, difference, within;
    for (long f = std::max(0L, from - 120); f < to && !runner.finished(); ++f) {
        runner.compose(f);
        const double plain_ms = shown_frame_ms(plain, runner.batch(), window);
        const double gentle_ms = shown_frame_ms(gentle, runner.batch(), window);
        if (f < from) continue;
        cost.push_back(gentle_ms - plain_ms);
        const std::vector<uint8_t> a = plain.read_rgb(), b = gentle.read_rgb();
        drawn_flashes.add(a.data());
        shown_flashes.add(b.data());
        difference.push_back(mean_luminance_difference(a, b));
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
    std::printf("| cost of a frame over the drawn one, drawn and shown in a 1024x768 window with GL completion (%s) | "
                "median %.2f ms, p99 %.2f ms, most %.2f ms |\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100],
                sorted.back());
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
