// Renders a whole show (10212 passes, fixed seed) through the real OpenGL renderer off screen,
// unpaced, and reports per pass: CPU time of logic and batching, and time to GL completion.
#include "draw/gl_renderer.h"
#include "draw/offscreen_gl.h"
#include "runner/landmarks.h"
#include "runner/show_runner.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace lightshow;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Sample {
    int pass;
    float zeit;
    size_t objects;
    double cpu_ms, gl_ms;
};

struct BenchScreen final : Screen {
    GlRenderer& renderer;
    const Show& show;
    std::vector<Sample> samples;
    Clock::time_point begun = Clock::now();

    BenchScreen(GlRenderer& r, const Show& s) : renderer(r), show(s) {}
    void render(const Batch& frame) override {
        const auto logic_done = Clock::now();
        renderer.submit(frame);
        glFinish();
        const auto gl_done = Clock::now();
        // Frames 0 and 1 are the white flashes; frame f shows pass f - 1.
        samples.push_back({int(samples.size()) - 1, show.zeit, show.list.size(), ms(logic_done - begun), ms(gl_done - begun)});
    }
    void present() override { begun = Clock::now(); }
    int escape_hits() override { return 0; }
};

void report(const char* what, std::vector<Sample> s, double Sample::*field) {
    std::sort(s.begin(), s.end(), [&](const Sample& a, const Sample& b) { return a.*field < b.*field; });
    double total = 0;
    for (const auto& x : s) total += x.*field;
    std::printf("%-28s median %7.3f ms  p99 %7.3f ms  max %7.3f ms  total %8.1f ms\n", what, s[s.size() / 2].*field,
                s[s.size() * 99 / 100].*field, s.back().*field, total);
    std::printf("  heaviest passes:");
    for (size_t i = 0; i < 5; ++i) {
        const Sample& x = s[s.size() - 1 - i];
        std::printf("  #%d (zeit %.1f, %zu objects) %.2f ms", x.pass, x.zeit, x.objects, x.*field);
    }
    std::printf("\n");
}

}  // namespace

long resident_kb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
    if (f) std::fclose(f);
    return kb;
}

// Usage: show_render_bench [SHOWS]. Renders the same show SHOWS times back to back in one
// process, reports the resident memory after each (it must not grow), and per pass the best of
// the runs, which leaves out the machine's own hiccups.
int main(int argc, char** argv) {
    const int shows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    OffscreenGl gl;
    GlRenderer renderer;
    std::vector<Sample> best;
    for (int n = 1; n <= shows; ++n) {
        ShowRunner runner(reference_seed);
        BenchScreen screen(renderer, runner.show());
        run_every_frame(runner, screen);
        screen.samples.erase(screen.samples.begin(), screen.samples.begin() + 2);
        std::printf("show %d: %zu passes, %s, resident %ld KB\n", n, screen.samples.size(),
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)), resident_kb());
        if (best.empty()) best = screen.samples;
        for (size_t i = 0; i < best.size(); ++i) {
            best[i].cpu_ms = std::min(best[i].cpu_ms, screen.samples[i].cpu_ms);
            best[i].gl_ms = std::min(best[i].gl_ms, screen.samples[i].gl_ms);
        }
    }
    std::printf("per pass, best of %d:\n", shows);
    report("logic and batching (CPU)", best, &Sample::cpu_ms);
    report("pass with GL completion", best, &Sample::gl_ms);
    size_t late = 0;
    for (const auto& x : best) late += x.gl_ms > 1000.0 / 60;
    std::printf("passes over one 60 Hz period: %zu\n", late);
}
