/*
 * Plays the show from frame 0 without a window and hands the wanted frames to a callback as RGB,
 * while Progress draws a bar on stderr. Frames are composed in order even when not wanted; gentle
 * mode also submits those to the renderer.
 */
#include "capture/offscreen_show.h"

#include "base/signals.h"
#include "draw/gl_renderer.h"
#include "draw/offscreen_gl.h"
#include "runner/show_runner.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace lightshow {

void render_frames(const CaptureOptions& o, long last, const std::function<bool(long)>& wanted,
                   const std::function<void(long, std::vector<uint8_t>)>& take) {
    OffscreenGl gl;
    GlRenderer renderer;
    renderer.set_gentle(o.gentle);
    ShowRunner runner(o.seed);
    for (long f = 0; f <= last && !runner.finished() && !StopSignals::received(); ++f) {
        runner.compose(f);
        const bool taken = wanted(f);
        if (!taken && !o.gentle) continue;
        renderer.submit(runner.batch());
        if (taken) take(f, renderer.read_rgb(o.width, o.height));
    }
    // Without this a caller would take an interrupted run for a complete one.
    if (StopSignals::received()) throw std::runtime_error("interrupted");
}

void Progress::step(long done) {
    // Prints at every 30th frame and at the last; 300 of 600 fills 15 of the bar's 30 places.
    if (done % 30 != 0 && done != total_) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double fps = done / std::max(elapsed, 1e-3);
    const auto left = static_cast<long>((total_ - done) / std::max(fps, 1e-3));
    const int filled = static_cast<int>(30 * done / std::max(total_, 1L));
    std::fprintf(stderr, "\r[%.*s%*s] %ld/%ld frames, %.1f fps, %ld:%02ld left ", filled,
                 "##############################", 30 - filled, "", done, total_, fps, left / 60, left % 60);
    if (done == total_) std::fprintf(stderr, "\n");
}

}  // namespace lightshow
