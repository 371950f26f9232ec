// The show's display in a browser: WebGL 2 on the page's canvas "#show", the same 1024x768
// 16-bit target and window pass as the desktop, sized to the canvas in device pixels. A browser
// may take the context away (a GPU reset, a phone's tab in the background): nothing is drawn until
// it is given back, and then the renderer makes its GL objects again.
#pragma once

#include "draw/gl_renderer.h"
#include "draw/screen.h"

#include <memory>

namespace lightshow {

class PageDisplay final : public Screen {
public:
    PageDisplay();  // throws DisplayError without WebGL 2
    ~PageDisplay() override;
    PageDisplay(const PageDisplay&) = delete;
    PageDisplay& operator=(const PageDisplay&) = delete;

    void render(const Batch& frame) override;
    void present() override {}  // the browser shows the frame when the animation frame ends
    int escape_hits() override;
    void black();               // the show is over: a black screen
    void set_gentle(bool on);
    // The context was taken away more than `give_back_ms` before `now_ms` and not given back.
    bool context_gone(double now_ms) const { return lost_ && now_ms - lost_ms_ > give_back_ms; }

    static constexpr double give_back_ms = 3000;

private:
    void fit_canvas(int& width, int& height);
    bool drawable();  // false while the context is away; a new renderer once it is back

    int context_ = 0;
    std::unique_ptr<GlRenderer> renderer_;
    bool gentle_ = false;
    bool lost_ = false, restored_ = false;
    double lost_ms_ = 0;
};

}  // namespace lightshow
