// The show's display in a browser: every frame drawn on the CPU into the 1024x768 16-bit picture
// and shown on the page's canvas "#show", sized to it in device pixels. With WebGL 2 the GL
// picture view shows the picture; without it a 2D canvas does. In the gentle mode the picture's
// flashes are limited before either shows it (draw/gentle_picture.h). A browser may take the WebGL
// context away (a GPU reset, a phone's tab in the background): nothing is shown until it is given
// back, and then the view makes its GL objects again.
#pragma once

#include "draw/cpu_renderer.h"
#include "draw/gentle_picture.h"
#include "draw/gl_picture_view.h"
#include "draw/screen.h"
#include "page/canvas_2d.h"

#include <memory>

namespace lightshow {

class PageDisplay final : public Screen {
public:
    PageDisplay();  // throws DisplayError with neither WebGL 2 nor a 2D canvas
    ~PageDisplay() override;
    PageDisplay(const PageDisplay&) = delete;
    PageDisplay& operator=(const PageDisplay&) = delete;

    void render(const Batch& frame) override;
    void present() override {}  // the browser shows the frame when the animation frame ends
    int escape_hits() override;
    void black();               // the show is over: a black screen
    void set_gentle(bool on);  // on, it starts afresh from the next frame
    // The context was taken away more than `give_back_ms` before `now_ms` and not given back.
    bool context_gone(double now_ms) const { return lost_ && now_ms - lost_ms_ > give_back_ms; }

    static constexpr double give_back_ms = 3000;

private:
    void fit_canvas(int& width, int& height);
    bool drawable();  // false while the context is away; a new view once it is back

    CpuRenderer drawer_;  // one thread: the page has no others
    int context_ = 0;     // WebGL 2's; none where the 2D canvas shows the picture
    std::unique_ptr<GlPictureView> view_;
    std::unique_ptr<Canvas2d> canvas_2d_;
    std::unique_ptr<GentlePicture> gentle_;  // while on
    bool lost_ = false, restored_ = false;
    double lost_ms_ = 0;
};

}  // namespace lightshow
