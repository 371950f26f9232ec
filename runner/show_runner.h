// A show from its seed, and the one way to bring it to any frame. Every pass runs exactly once
// and in order; a frame asked for late runs the passes in between too, but only the last one
// drawn is kept (every pass begins by clearing the whole target, so nothing else changes).
#pragma once

#include "base/random.h"
#include "draw/batch.h"
#include "draw/screen.h"
#include "state/show.h"
#include "state/show_clock.h"

#include <cstdint>
#include <optional>

namespace lightshow {

class ShowRunner {
public:
    // A fresh show: its generator seeded with `seed`, alpha blending, nothing in its list. It
    // draws into the runner's own batch, or into `canvas` when one is given (a test's recorder).
    explicit ShowRunner(uint64_t seed, Canvas* canvas = nullptr);
    ShowRunner(const ShowRunner&) = delete;
    ShowRunner& operator=(const ShowRunner&) = delete;

    // The show afresh from `seed`, as a new runner would begin it: a seek back replays from the
    // seed, a loop begins a new show.
    void restart(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // Draws the frames after the current one up to `frame`, or up to the show's last pass if
    // that comes first; only the last one drawn stays in the batch.
    void compose(long frame);
    // The frame composed last, for the screen to render.
    const Batch& batch() const { return batch_; }
    long frame() const { return frame_; }  // the frame drawn last; -1 before the first
    bool finished() const { return frame_ >= 2 && past_end(show_->zeit); }
    const Show& show() const { return *show_; }

private:
    void draw(long frame);

    Canvas& canvas_;  // the runner's batch, or the one it was given
    Batch batch_;
    uint64_t seed_;
    Pcg32 rng_;
    std::optional<Show> show_;  // made afresh at each restart: it holds its canvas and generator by reference
    long frame_ = -1;
};

// Every frame in order, each rendered and shown at once: captures, benchmarks, tests.
void run_every_frame(ShowRunner& runner, Screen& screen);

}  // namespace lightshow
