// What the show needs of a display besides drawing: turning a composed frame into pixels,
// putting it on screen, and the Escape key. The frame is handed over whole, as a Batch.
#pragma once

#include "draw/batch.h"

#include <stdexcept>

namespace lightshow {

// The display cannot be opened: no display, no OpenGL 3.3 core, no WebGL 2.
struct DisplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Screen {
public:
    virtual ~Screen() = default;
    // Turns `frame` into pixels, ready to present; the work is finished when it returns, so its
    // time is the frame's whole cost.
    virtual void render(const Batch& frame) = 0;
    // Puts the rendered frame on screen. Where the display refreshes at a steady rate, it appears
    // at the next refresh.
    virtual void present() = 0;
    // The display's refresh period in ms when a frame shown appears at the next refresh; 0 when
    // it appears at once.
    virtual double refresh_ms() const { return 0; }
    // Escape presses since the previous call; takes in the system's pending events.
    virtual int escape_hits() = 0;
};

}  // namespace lightshow
