// An OpenGL 3.3 core context with no window and no display server (EGL, Mesa's surfaceless
// platform), for rendering off screen: tests, captures, benchmarks.
#pragma once

#include <stdexcept>

namespace lightshow {

class OffscreenGl {
public:
    OffscreenGl();  // throws std::runtime_error when no such context can be made
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace lightshow
