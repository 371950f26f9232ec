// The show's display on SDL2 + OpenGL 3.3 core: a 1024x768 16-bit target, shown full screen on
// the desktop's own mode (never switched), or in a resizable window; scaled with its 4:3 shape
// kept and centred either way.
#pragma once

#include "draw/gl_renderer.h"
#include "draw/screen.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace lightshow {

// Where the show appears.
struct Placement {
    int screen = 0;      // SDL's display index
    bool window = false;  // in a window on that screen, of this size in the desktop's units
    int width = GlRenderer::width, height = GlRenderer::height;
};

// The screen asked for is not there. Said before any window opens.
struct NoSuchScreen : DisplayError {
    using DisplayError::DisplayError;
};

class Display final : public Screen {
public:
    // Throws NoSuchScreen, or DisplayError when no display or no OpenGL 3.3 core context is available.
    explicit Display(const Placement& where);
    ~Display() override;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    void hide_pointer();
    void set_gentle(bool on) { renderer_->set_gentle(on); }
    void render(const Batch& frame) override;
    void present() override;
    double refresh_ms() const override { return refresh_ms_; }
    // Escape; in a window, also closing it.
    int escape_hits() override;

private:
    double measure_refresh();
    void show_target();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    double refresh_ms_ = 0;
    bool windowed_ = false;
};

}  // namespace lightshow
