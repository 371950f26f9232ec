/*
 * Steps a borrowed show to a requested frame, dropping each one it passes on the way and leaving
 * the last for the caller to render.
 */
#include "show/show_runner.h"

#include "show/frame_loop.h"

namespace lightshow {

void ShowRunner::compose(long frame) {
    while (frame_ < frame && !finished()) {
        draw(++frame_);
        // Checked again after draw: a frame that ends the show is kept, even short of `frame`.
        if (frame_ < frame && !finished()) screen_.drop();
    }
}

void ShowRunner::draw(long frame) {
    if (frame >= 2) return compose_pass(show_);
    // The opening flash: two white frames.
    show_.canvas.set_clear_colour(255, 255, 255);
    show_.canvas.clear();
}

void run_every_frame(ShowRunner& runner, Screen& screen) {
    while (!runner.finished()) {
        runner.compose(runner.frame() + 1);
        screen.render();
        screen.present();
    }
}

}  // namespace lightshow
