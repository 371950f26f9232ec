// The show rendered off screen, frame by frame, exactly as the live program draws it: on the CPU,
// gently through the flash limiter, scaled into the frame on the CPU. And the progress shown on
// stderr while it runs.
#pragma once

#include "capture/capture_options.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace lightshow {

// Renders frames 0..last, giving the wanted ones to `take` as RGB rows; the others are not drawn,
// unless the gentle mode needs every frame for its limiter. Stops early on a signal.
void render_frames(const CaptureOptions& o, long last, const std::function<bool(long)>& wanted,
                   const std::function<void(long, std::vector<uint8_t>)>& take);

// Shows progress on stderr: frames done, frames per second, time left.
class Progress {
public:
    explicit Progress(long total) : total_(total) {}
    void step(long done);

private:
    long total_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace lightshow
