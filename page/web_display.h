// The show's display in a browser: WebGL 2 on the page's canvas "#show", the same 1024x768
// 16-bit target and window pass as the desktop, sized to the canvas in device pixels.
#pragma once

#include "draw/gl_renderer.h"
#include "draw/screen.h"

#include <memory>

namespace lightshow {

class WebDisplay final : public Screen {
public:
    WebDisplay();  // throws DisplayError without WebGL 2
    ~WebDisplay() override;
    WebDisplay(const WebDisplay&) = delete;
    WebDisplay& operator=(const WebDisplay&) = delete;

    void render(const Batch& frame) override;
    void present() override {}  // the browser shows the frame when the animation frame ends
    int escape_hits() override;
    void black();               // the show is over: a black screen
    void set_gentle(bool on) { renderer_->set_gentle(on); }

private:
    void fit_canvas(int& width, int& height);

    int context_ = 0;
    std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace lightshow
