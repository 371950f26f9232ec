// Renders a whole show (10212 passes, fixed seed) through the real OpenGL renderer off screen,
// unpaced, and reports per pass, as Markdown tables: CPU time of logic and batching, time to GL
// completion, and the pixels each pass drew (the fragments OpenGL counted), set against the
// renderer's fill rate measured on the same context (bench/fill_rate.h): the least time any pass
// drawing them could take, beside the time this one took.
#include "bench/fill_rate.h"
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
    double pixels;
};

struct BenchScreen final : Screen {
    GlRenderer& renderer;
    const Show& show;
    std::vector<Sample> samples;
    Clock::time_point begun = Clock::now();
    GLuint drawn = 0;

    BenchScreen(GlRenderer& r, const Show& s) : renderer(r), show(s) { glGenQueries(1, &drawn); }
    ~BenchScreen() override { glDeleteQueries(1, &drawn); }
    void render(const Batch& frame) override {
        const auto logic_done = Clock::now();
        glBeginQuery(GL_SAMPLES_PASSED, drawn);
        renderer.submit(frame);
        glEndQuery(GL_SAMPLES_PASSED);
        glFinish();
        const auto gl_done = Clock::now();
        GLuint pixels = 0;
        glGetQueryObjectuiv(drawn, GL_QUERY_RESULT, &pixels);
        // Frames 0 and 1 are the white flashes; frame f shows pass f - 1.
        samples.push_back({int(samples.size()) - 1, show.zeit, show.list.size(), ms(logic_done - begun),
                           ms(gl_done - begun), double(pixels)});
    }
    void present() override { begun = Clock::now(); }
    int escape_hits() override { return 0; }
};

// A row: the median, p99 and largest of `field` (times `scale`) over the passes, and the three
// passes with the largest.
void report(const char* what, std::vector<Sample> s, double Sample::*field, double scale, double pixels_per_ms) {
    std::sort(s.begin(), s.end(), [&](const Sample& a, const Sample& b) { return a.*field < b.*field; });
    std::printf("| %s | %.3f | %.3f | %.3f |", what, s[s.size() / 2].*field * scale, s[s.size() * 99 / 100].*field * scale,
                s.back().*field * scale);
    for (size_t i = 0; i < 3; ++i) {
        const Sample& x = s[s.size() - 1 - i];
        std::printf("%s #%d at %.1f s: %zu objects, %.2f ms CPU, %.2f ms to GL completion, %.2f Mpx (%.2f ms at the fill rate)",
                    i ? ";" : "", x.pass, x.zeit / 1000, x.objects, x.cpu_ms, x.gl_ms, x.pixels / 1e6, x.pixels / pixels_per_ms);
    }
    std::printf(" |\n");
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
    std::vector<long> resident;
    for (int n = 1; n <= shows; ++n) {
        ShowRunner runner(reference_seed);
        BenchScreen screen(renderer, runner.show());
        run_every_frame(runner, screen);
        screen.samples.erase(screen.samples.begin(), screen.samples.begin() + 2);
        resident.push_back(resident_kb());
        if (best.empty()) best = screen.samples;
        for (size_t i = 0; i < best.size(); ++i) {
            best[i].cpu_ms = std::min(best[i].cpu_ms, screen.samples[i].cpu_ms);
            best[i].gl_ms = std::min(best[i].gl_ms, screen.samples[i].gl_ms);
        }
    }
    const double pixels_per_ms = bench::blended_pixels_per_ms(renderer);
    std::printf("%zu passes of the show on %s, each the best of %d runs. Its fill rate with the show's blend: %.0f"
                " pixels per ms.\n\n",
                best.size(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)), shows, pixels_per_ms);
    std::printf("| per pass | median | p99 | max | the heaviest |\n|---|---|---|---|---|\n");
    report("logic and batching, CPU (ms)", best, &Sample::cpu_ms, 1, pixels_per_ms);
    report("with GL completion (ms)", best, &Sample::gl_ms, 1, pixels_per_ms);
    report("pixels drawn (millions)", best, &Sample::pixels, 1e-6, pixels_per_ms);
    size_t late = 0;
    for (const auto& x : best) late += x.gl_ms > 1000.0 / 60;
    std::printf("\nPasses over one 60 Hz period: %zu. Resident memory after each show (KB):", late);
    for (long kb : resident) std::printf(" %ld", kb);
    std::printf(".\n");
}
