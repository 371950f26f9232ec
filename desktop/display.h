// The show's display on SDL2 + OpenGL 3.3 core: a 1024x768 16-bit target, shown full screen on
// the desktop's own mode (never switched), scaled with its 4:3 shape kept and centred.
#pragma once

#include "draw/gl_renderer.h"
#include "draw/screen.h"

#include <memory>

struct SDL_Window;

namespace lightshow {

class Display final : public Screen {
public:
    Display();  // throws DisplayError when no display or no OpenGL 3.3 core context is available
    ~Display() override;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    void hide_pointer();
    void set_gentle(bool on) { renderer_->set_gentle(on); }
    void render(const Batch& frame) override;
    void present() override;
    double refresh_ms() const override { return refresh_ms_; }
    int escape_hits() override;

private:
    double measure_refresh();
    void show_target();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    double refresh_ms_ = 0;
};

}  // namespace lightshow
