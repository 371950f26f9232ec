/*
 * Plays the show through without a window and hands the frames its caller wants to a callback, in
 * rising order. A frame goes from the runner's batch to the drawer, then through the limiter in
 * gentle mode, and is scaled last. Progress stands apart: its caller reports a running count, and
 * it redraws one line on stderr.
 */
#include "capture/offscreen_show.h"

#include "base/signals.h"
#include "draw/cpu_renderer.h"
#include "draw/gentle_picture.h"
#include "draw/picture_scale.h"
#include "flashes/work_pool.h"
#include "runner/show_runner.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace lightshow {

namespace {

// Beyond this many threads a frame's bands and rows are too few to share.
constexpr size_t most_threads = 8;

// The cores this process may run on (taskset's, a container's), up to most_threads.
size_t capture_threads() {
    cpu_set_t cpus;
    // hardware_concurrency() may answer 0 when the count is unknown; the max below makes that one
    // thread.
    const int allowed = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : int(std::thread::hardware_concurrency());
    return std::clamp<size_t>(size_t(std::max(allowed, 1)), 1, most_threads);
}

}  // namespace

void render_frames(const CaptureOptions& o, long last, const std::function<bool(long)>& wanted,
                   const std::function<void(long, std::vector<uint8_t>)>& take) {
    const size_t threads = capture_threads();
    flashes::WorkPool pool(threads);  // the frame's drawing, limiting and scaling, one after the other
    CpuRenderer drawer(pool);
    std::optional<GentlePicture> gentle;
    if (o.gentle) gentle.emplace(pool);
    const PictureScaler scaler(o.width, o.height);
    ShowRunner runner(o.seed);
    for (long f = 0; f <= last && !runner.finished() && !StopSignals::received(); ++f) {
        // Composed before the skip below, so the runner goes through every frame number in order.
        runner.compose(f);
        const bool taken = wanted(f);
        if (!taken && !gentle) continue;
        drawer.draw(runner.batch());
        const Picture& shown = gentle ? gentle->limit(drawer.picture()) : drawer.picture();
        if (taken) take(f, scaler.scale(shown, &pool));
    }
    // A signal ends the loop as quietly as the last frame does; throwing keeps a cut-off run from
    // passing as complete.
    if (StopSignals::received()) throw std::runtime_error("interrupted");
}

void Progress::step(long done) {
    if (done % 30 != 0 && done != total_) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Both floors prevent a division by zero: no time elapsed here, no frames done below.
    const double fps = done / std::max(elapsed, 1e-3);
    const auto left = static_cast<long>((total_ - done) / std::max(fps, 1e-3));
    // With 150 of 600 done, 4500 / 600 truncates to 7 marks, and 23 blanks pad the bar.
    const int filled = static_cast<int>(30 * done / std::max(total_, 1L));
    std::fprintf(stderr, "\r[%.*s%*s] %ld/%ld frames, %.1f fps, %ld:%02ld left ", filled,
                 "##############################", 30 - filled, "", done, total_, fps, left / 60, left % 60);
    if (done == total_) std::fprintf(stderr, "\n");
}

}  // namespace lightshow
