/*
 * Steps a show forward from its seed one frame at a time, since each pass builds on the state the
 * last one left; restart() sets that state up afresh and compose() advances it.
 */
#include "runner/show_runner.h"

#include "runner/frame_loop.h"

#include <algorithm>

namespace lightshow {

ShowRunner::ShowRunner(uint64_t seed, Canvas* canvas) : canvas_(canvas ? *canvas : batch_), seed_(seed), rng_(seed) {
    restart(seed);
}

void ShowRunner::restart(uint64_t seed) {
    if (&canvas_ == &batch_) batch_ = Batch();
    seed_ = seed;
    rng_ = Pcg32(seed);
    show_.emplace(canvas_, rng_);
    show_->canvas.set_blend(Blend::alpha);
    frame_ = -1;
}

void ShowRunner::compose(long frame) {
    // Capped so that a request past the end still has the show's final frame drawn.
    const long last = std::min(frame, last_frame);
    // A frame at or before the current one composes nothing: going back takes a restart() first.
    while (frame_ < frame && !finished()) {
        // From frame 7 to 10, passes 8 and 9 run with drawing off.
        show_->canvas.set_drawing(frame_ + 1 >= last);  // the frames before the last are not seen
        show_->canvas.start_frame();
        draw(++frame_);
    }
    show_->canvas.set_drawing(true);
}

void ShowRunner::draw(long frame) {
    if (frame >= 2) return compose_pass(*show_);
    // The opening flash: two white frames.
    show_->canvas.set_clear_colour(255, 255, 255);
    show_->canvas.clear();
}

void run_every_frame(ShowRunner& runner, Screen& screen) {
    while (!runner.finished()) {
        runner.compose(runner.frame() + 1);
        screen.render(runner.batch());
        screen.present();
    }
}

}  // namespace lightshow
