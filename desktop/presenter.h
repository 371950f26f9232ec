// How the picture, drawn on the CPU, reaches the window: with OpenGL 3.3 (gl_presenter.h) or, where
// there is none, through SDL's window surface (surface_presenter.h).
#pragma once

#include "draw/picture.h"

namespace lightshow {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Puts the picture into the window's next frame; the work is finished when it returns.
    virtual void show(const Picture& picture) = 0;
    // Puts that frame on screen.
    virtual void present() = 0;
    // As Screen::refresh_ms: the refresh period a present waits for, or 0.
    virtual double refresh_ms() const = 0;
};

}  // namespace lightshow
