#include "page/display.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

// Escape presses the page counted since the last call (see page.html): a key press, or the
// browser's own leaving of full screen, which it does on Escape without telling the page the key.
EM_JS(int, take_escape_presses, (), {
    const n = Module.escapePresses || 0;
    Module.escapePresses = 0;
    return n;
});

namespace lightshow {

namespace {

constexpr const char* canvas = "#show";

}  // namespace

PageDisplay::PageDisplay() {
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    a.alpha = EM_FALSE;
    a.depth = EM_FALSE;
    a.stencil = EM_FALSE;
    a.antialias = EM_FALSE;
    a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context_ = emscripten_webgl_create_context(canvas, &a);
    if (context_ <= 0) {
        context_ = 0;
        canvas_2d_ = std::make_unique<Canvas2d>(canvas);
        return;
    }
    emscripten_webgl_make_context_current(context_);
    view_ = std::make_unique<GlPictureView>();
    // Handled (true), the loss lets the browser give the context back.
    emscripten_set_webglcontextlost_callback(canvas, this, EM_FALSE, [](int, const void*, void* self) {
        auto* display = static_cast<PageDisplay*>(self);
        display->lost_ = true;
        display->restored_ = false;
        display->lost_ms_ = emscripten_get_now();
        return EM_TRUE;
    });
    emscripten_set_webglcontextrestored_callback(canvas, this, EM_FALSE, [](int, const void*, void* self) {
        static_cast<PageDisplay*>(self)->restored_ = true;
        return EM_TRUE;
    });
}

bool PageDisplay::drawable() {
    if (!view_) return true;  // the 2D canvas is never taken away
    if (restored_) {
        view_.reset();  // its objects went with the lost context
        view_ = std::make_unique<GlPictureView>();
        lost_ = restored_ = false;
    }
    return !lost_;
}

void PageDisplay::set_gentle(bool on) {
    if (!on) return gentle_.reset();
    if (!gentle_) gentle_ = std::make_unique<GentlePicture>();
    gentle_->restart();
}

PageDisplay::~PageDisplay() {
    if (!context_) return;
    emscripten_set_webglcontextlost_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(canvas, nullptr, EM_FALSE, nullptr);
    view_.reset();
    emscripten_webgl_destroy_context(context_);
}

// The canvas covers the page; WebGL's drawing buffer follows its size in device pixels (the 2D
// canvas keeps the picture's).
void PageDisplay::fit_canvas(int& width, int& height) {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(canvas, &css_w, &css_h);
    const double ratio = emscripten_get_device_pixel_ratio();
    width = static_cast<int>(std::lround(css_w * ratio));
    height = static_cast<int>(std::lround(css_h * ratio));
    if (canvas_2d_) return;
    int now_w = 0, now_h = 0;
    emscripten_get_canvas_element_size(canvas, &now_w, &now_h);
    if (now_w != width || now_h != height) emscripten_set_canvas_element_size(canvas, width, height);
}

// Drawn even while the context is away, so that the picture is whole when it is given back.
void PageDisplay::render(const Batch& frame) {
    drawer_.draw(frame);
    const Picture& picture = gentle_ ? gentle_->limit(drawer_.picture()) : drawer_.picture();
    if (!drawable()) return;
    int w = 0, h = 0;
    fit_canvas(w, h);
    if (canvas_2d_) return canvas_2d_->show(picture, w, h);
    view_->show(picture);
    view_->draw_to_window(w, h);
}

void PageDisplay::black() {
    if (!drawable()) return;
    int w = 0, h = 0;
    fit_canvas(w, h);
    if (canvas_2d_) return canvas_2d_->black();
    view_->clear_window(w, h);
}

int PageDisplay::escape_hits() { return take_escape_presses(); }

}  // namespace lightshow
