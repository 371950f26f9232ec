// The drawing layer's costs, as a Markdown table: one heavy frame (4,000 rotated translucent
// rectangles and 1,000 lines) on the CPU (building the vertex stream) and through OpenGL to
// completion (glFinish); and the renderer's fill rate (bench/fill_rate.h).
#include "bench/fill_rate.h"
#include "draw/batch.h"
#include "draw/gl_renderer.h"
#include "draw/offscreen_gl.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>

using namespace lightshow;

namespace {

void heavy_frame(Batch& b) {
    b.set_clear_colour(255, 255, 255);
    b.clear();
    for (int i = 0; i < 4000; ++i) {
        b.set_colour(0, 0, 0);
        // Scale and alpha step from 1 down to 0.02 (i % 50 = 49), so neither reaches zero.
        b.set_scale(1 - (i % 50) * 0.02, 1 - (i % 50) * 0.02);
        b.set_alpha(1 - (i % 50) * 0.02);
        b.set_rotation(i * 7 % 360);
        // The grid has 41 columns and 41 rows, so rectangle 1681 is back at the top left and 4,000
        // of them cover it more than twice.
        b.fill_rect((i % 41) * 25, (i / 41 % 41) * 19, 25 + i % 20, 19 + i % 20);
    }
    // Replaces what the last rectangle set (i = 3999): 273 degrees and a scale of 0.02.
    b.set_rotation(0);
    b.set_scale(1, 1);
    for (int i = 0; i < 1000; ++i) {
        b.set_colour(i % 255, 0, 0);
        b.set_alpha(1 - (i % 67) * 0.015);
        b.set_line_width(1 + (i % 67) * 0.05);
        b.line(512, 384, 512 + (i % 400) - 200, 384 + (i % 300) - 150);
    }
}

void BM_BatchHeavyFrame(benchmark::State& state) {
    Batch b;
    for (auto _ : state) {
        b.start_frame();
        heavy_frame(b);
        // Keeps the compiler from discarding the vertex stream, which nothing here reads.
        benchmark::DoNotOptimize(b.vertices().data());
    }
}
BENCHMARK(BM_BatchHeavyFrame)->Unit(benchmark::kMicrosecond);

void BM_GlHeavyFrame(benchmark::State& state) {
    // Declared before the renderer, so it is destroyed after it.
    OffscreenGl gl;
    GlRenderer renderer;
    Batch b;
    for (auto _ : state) {
        b.start_frame();
        heavy_frame(b);
        renderer.submit(b);
        // Waits until the drawing is complete; otherwise the iteration could end with work still
        // queued.
        glFinish();
    }
}
// Wall time, because rendering done outside this thread would not show in its CPU time.
BENCHMARK(BM_GlHeavyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GlFillBlended(benchmark::State& state) {
    OffscreenGl gl;
    GlRenderer renderer;
    Batch b;
    for (auto _ : state) {
        bench::fill_frame(b);
        renderer.submit(b);
        glFinish();
    }
    // The library multiplies this per-iteration count by the iterations and divides by the elapsed
    // time, giving pixels per second.
    state.counters["pixels"] = benchmark::Counter(bench::fill_pixels, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GlFillBlended)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each benchmark a row: its time per iteration and, where it fills, its pixels per millisecond.
class MarkdownReporter final : public benchmark::BenchmarkReporter {
public:
    // Returning false here would stop the benchmarks from running.
    bool ReportContext(const Context&) override {
        std::printf("| benchmark | time per iteration | pixels blended per ms |\n|---|---|---|\n");
        return true;
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto pixels = run.counters.find("pixels");
            // Dividing by 1000 turns the rate into pixels per millisecond: 12,582,912 pixels in 10
            // ms print as 1258291. Benchmarks without the counter get an empty cell.
            std::printf("| %s | %.3f %s | %s |\n", run.benchmark_name().c_str(), run.GetAdjustedRealTime(),
                        benchmark::GetTimeUnitString(run.time_unit),
                        pixels == run.counters.end() ? "" : std::to_string(long(pixels->second.value / 1000)).c_str());
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MarkdownReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
