// The gentle way to watch over the show's picture: its flashes limited (flashes/flash_limiter.h)
// before it is shown, on every display and in the capture, the picture's words read as the
// drawing reads them.
#pragma once

#include "draw/picture.h"
#include "flashes/flash_limiter.h"

#include <cstddef>

namespace lightshow {

class GentlePicture {
public:
    explicit GentlePicture(size_t threads = 1);
    // On `pool`'s threads, which the caller shares with its drawing.
    explicit GentlePicture(flashes::WorkPool& pool);
    // The next picture is shown as drawn, and the limiter starts afresh from it.
    void restart() { limiter_.restart(); }
    // The drawn picture as the gentle mode shows it: valid until the next call.
    const Picture& limit(const Picture& drawn) { return limiter_.limit(drawn.data()); }

private:
    flashes::FlashLimiter limiter_;
};

}  // namespace lightshow
