// Brings a show to any frame it is asked for. Every pass runs exactly once and in order; a frame
// asked for late runs the passes in between too, but only the last one drawn reaches the
// screen (every pass begins by clearing the whole target, so nothing else changes).
#pragma once

#include "platform/screen.h"
#include "show/show.h"
#include "show/show_clock.h"

namespace lightshow {

class ShowRunner {
public:
    ShowRunner(Show& show, Screen& screen) : show_(show), screen_(screen) {}

    // Draws the frames after the current one up to `frame`, or up to the show's last pass if
    // that comes first, dropping all but the last. The caller renders or drops that one.
    void compose(long frame);
    long frame() const { return frame_; }  // the frame drawn last; -1 before the first
    bool finished() const { return frame_ >= 2 && past_end(show_.zeit); }

private:
    void draw(long frame);

    Show& show_;
    Screen& screen_;
    long frame_ = -1;
};

// Every frame in order, each rendered and shown at once: captures, benchmarks, tests.
void run_every_frame(ShowRunner& runner, Screen& screen);

}  // namespace lightshow
