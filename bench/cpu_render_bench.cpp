// The CPU renderer beside the GL renderer on llvmpipe, in one run, on the show's heaviest pass
// (12.0 s: the most pixels) and the block grid at 148.5 s (1,312 quads in one draw): ours on one
// thread and on two, with each span kernel this CPU runs, llvmpipe to GL completion (its threads
// as LP_NUM_THREADS gives them), and pixman drawing the same quads as triangles into an r5g6b5
// image (antialiased, one thread: a peer for speed, not for pixels). Then the slowest pass of
// the whole show, ours on two threads. Run on two cores: taskset -c 0,1, LP_NUM_THREADS=2.
#include "draw/cpu_renderer.h"
#include "draw/gl_renderer.h"
#include "draw/offscreen_gl.h"
#include "runner/landmarks.h"
#include "runner/show_runner.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace lightshow;

namespace {

// Frame f shows pass f - 1 (frames 0 and 1 are the opening flash). The lines at 160.1 s cross
// the picture's borders (most quads clipped): the slowest pass for ours that BM_SlowestPass found.
constexpr long heaviest_frame = 735, block_grid_frame = 8925, border_lines_frame = 9604;

const Batch& frame_batch(long frame) {
    static std::vector<std::pair<long, std::unique_ptr<Batch>>> kept;
    for (const auto& [f, b] : kept)
        if (f == frame) return *b;
    ShowRunner runner(reference_seed);
    runner.compose(frame);
    kept.emplace_back(frame, std::make_unique<Batch>(runner.batch()));
    return *kept.back().second;
}

void label(benchmark::State& state, const Batch& b) {
    state.counters["quads"] = double(b.quads());
}

void BM_Cpu(benchmark::State& state) {
    const Batch& batch = frame_batch(state.range(0));
    CpuRenderer renderer(static_cast<size_t>(state.range(1)));
    const auto kernels = blend::runnable_span_kernels();
    if (state.range(2) >= long(kernels.size())) return state.SkipWithError("this CPU does not run those kernels");
    renderer.use_span_kernels(*kernels[size_t(state.range(2))]);
    for (auto _ : state) {
        renderer.draw(batch);
        benchmark::DoNotOptimize(renderer.picture().data());
    }
    label(state, batch);
    state.SetLabel(renderer.span_kernels().name);
}

void BM_Llvmpipe(benchmark::State& state) {
    static OffscreenGl gl;
    static GlRenderer renderer;
    const Batch& batch = frame_batch(state.range(0));
    for (auto _ : state) {
        renderer.submit(batch);
        renderer.finish();
    }
    label(state, batch);
}

// Each quad as its two triangles, its colour premultiplied: over the picture in alpha blending,
// added to it in light blending; a clear fills the image. Glyphs are left out (these passes have
// none), and coordinates are held within pixman's 16.16 fixed point.
void draw_with_pixman(const Batch& batch, pixman_image_t* target) {
    const auto fixed = [](float v) { return pixman_double_to_fixed(std::clamp(double(v), -30000.0, 30000.0)); };
    const auto level = [](int channel, int alpha) { return static_cast<uint16_t>(channel * alpha / 255 * 257); };
    const std::vector<Vertex>& vertices = batch.vertices();
    for (const Command& c : batch.commands()) {
        if (c.kind == Command::Kind::clear) {
            const pixman_color_t colour{level(c.clear_colour.r, 255), level(c.clear_colour.g, 255), level(c.clear_colour.b, 255), 0xffff};
            const pixman_box32_t all{0, 0, picture_width, picture_height};
            pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &colour, 1, &all);
            continue;
        }
        if (c.glyphs) continue;
        const pixman_op_t op = c.blend == Blend::light ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
        for (uint32_t q = c.first_quad; q < c.first_quad + c.quads; ++q) {
            const Vertex* v = &vertices[size_t(q) * 4];
            const pixman_color_t colour{level(v->r, v->a), level(v->g, v->a), level(v->b, v->a), level(255, v->a)};
            pixman_image_t* source = pixman_image_create_solid_fill(&colour);
            const auto point = [&](int i) { return pixman_point_fixed_t{fixed(v[i].x), fixed(v[i].y)}; };
            const pixman_triangle_t triangles[2] = {{point(0), point(1), point(2)}, {point(0), point(2), point(3)}};
            pixman_composite_triangles(op, source, target, PIXMAN_a8, 0, 0, 0, 0, 2, triangles);
            pixman_image_unref(source);
        }
    }
}

void BM_Pixman(benchmark::State& state) {
    const Batch& batch = frame_batch(state.range(0));
    Picture picture(size_t(picture_width) * picture_height);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_r5g6b5, picture_width, picture_height,
                                                      reinterpret_cast<uint32_t*>(picture.data()), picture_width * 2);
    for (auto _ : state) {
        draw_with_pixman(batch, target);
        benchmark::DoNotOptimize(picture.data());
    }
    pixman_image_unref(target);
    label(state, batch);
}

// The whole seeded show, ours on two threads with the fastest kernels: every pass drawn once and
// timed, then the slowest few drawn again and again; the slowest of their medians, and its frame.
void BM_SlowestPass(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr size_t kept = 8, again = 21;
    CpuRenderer renderer(2);
    const auto timed = [&](const Batch& b) {
        const Clock::time_point start = Clock::now();
        renderer.draw(b);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    struct Pass {
        double ms;
        long frame;
        std::unique_ptr<Batch> batch;
    };
    std::vector<Pass> slowest;
    long passes = 0;
    for (auto _ : state) {
        ShowRunner runner(reference_seed);
        while (!runner.finished()) {
            runner.compose(runner.frame() + 1);
            const double ms = timed(runner.batch());
            ++passes;
            if (slowest.size() == kept && ms <= slowest.back().ms) continue;
            if (slowest.size() == kept) slowest.pop_back();
            slowest.push_back({ms, runner.frame(), std::make_unique<Batch>(runner.batch())});
            std::sort(slowest.begin(), slowest.end(), [](const Pass& a, const Pass& b) { return a.ms > b.ms; });
        }
    }
    double worst = 0;
    long worst_frame = -1;
    for (Pass& p : slowest) {
        std::vector<double> times;
        for (size_t i = 0; i < again; ++i) times.push_back(timed(*p.batch));
        std::nth_element(times.begin(), times.begin() + again / 2, times.end());
        if (times[again / 2] > worst) worst = times[again / 2], worst_frame = p.frame;
    }
    state.counters["passes"] = double(passes);
    state.counters["slowest_ms"] = worst;
    state.counters["slowest_frame"] = double(worst_frame);
}

// frame, threads, kernels (0 one pixel at a time, 1 eight lanes: SSE2 on x86-64, 2 AVX2)
void cpu_arguments(benchmark::internal::Benchmark* b) {
    for (const long frame : {heaviest_frame, block_grid_frame, border_lines_frame})
        for (const long threads : {1, 2})
            for (const long kernels : {0, 1, 2}) b->Args({frame, threads, kernels});
}

}  // namespace

BENCHMARK(BM_Cpu)->Apply(cpu_arguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Llvmpipe)->Arg(heaviest_frame)->Arg(block_grid_frame)->Arg(border_lines_frame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pixman)->Arg(heaviest_frame)->Arg(block_grid_frame)->Arg(border_lines_frame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SlowestPass)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
