// The oracle: a seeded whole show drawn by the CPU renderer and by the GL renderer on llvmpipe,
// every frame read back and required identical, word for word.
#include "draw/cpu_renderer.h"
#include "runner/landmarks.h"
#include "runner/show_runner.h"
#include "tests/support/gl_suite.h"
#include "tests/support/picture_difference.h"

#include <gtest/gtest.h>

#include <string>

using namespace lightshow;

namespace {

class BothWays final : public Screen {
public:
    BothWays(GlRenderer& gl, CpuRenderer& cpu) : gl_(gl), cpu_(cpu) {}
    void render(const Batch& frame) override {
        gl_.submit(frame);
        cpu_.draw(frame);
        const PictureDifference d(cpu_.picture(), gl_.read_rgb565());
        if (d.pixels && !differing_frames++) first = "frame " + std::to_string(frames) + " at " + d.first;
        differing_pixels += d.pixels;
        ++frames;
    }
    void present() override {}
    int escape_hits() override { return 0; }

    long frames = 0, differing_frames = 0;
    size_t differing_pixels = 0;
    std::string first;

private:
    GlRenderer& gl_;
    CpuRenderer& cpu_;
};

class CpuRenderShow : public GlSuite {};

TEST_F(CpuRenderShow, EveryFrameOfASeededShowIsTheGlRenderersOnLlvmpipe) {
    CpuRenderer cpu(2);  // bands on two threads
    BothWays screen(*plain_, cpu);
    ShowRunner runner(reference_seed);
    run_every_frame(runner, screen);
    EXPECT_GT(screen.frames, 10000);
    EXPECT_EQ(screen.differing_pixels, 0u) << screen.differing_frames << " of " << screen.frames
                                           << " frames differ; the first: " << screen.first << " (CPU, not GL)";
}

}  // namespace
