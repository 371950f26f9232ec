// The CPU renderer beside the GL renderer on llvmpipe, in one run, on the show's heaviest pass
// (12.0 s: the most pixels) and the block grid at 148.5 s (1,312 quads in one draw): ours on one
// thread and on two, with each span kernel this CPU runs, and llvmpipe to GL completion (its
// threads as LP_NUM_THREADS gives them). Run on two cores: taskset -c 0,1, LP_NUM_THREADS=2.
#include "draw/cpu_renderer.h"
#include "draw/gl_renderer.h"
#include "draw/offscreen_gl.h"
#include "runner/landmarks.h"
#include "runner/show_runner.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace lightshow;

namespace {

// Frame f shows pass f - 1 (frames 0 and 1 are the opening flash).
constexpr long heaviest_frame = 735, block_grid_frame = 8925;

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

// frame, threads, kernels (0 one pixel at a time, 1 eight lanes: SSE2 on x86-64, 2 AVX2)
void cpu_arguments(benchmark::internal::Benchmark* b) {
    for (const long frame : {heaviest_frame, block_grid_frame})
        for (const long threads : {1, 2})
            for (const long kernels : {0, 1, 2}) b->Args({frame, threads, kernels});
}

}  // namespace

BENCHMARK(BM_Cpu)->Apply(cpu_arguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Llvmpipe)->Arg(heaviest_frame)->Arg(block_grid_frame)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
