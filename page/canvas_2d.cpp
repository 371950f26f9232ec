#include "page/canvas_2d.h"

#include "draw/letterbox.h"
#include "draw/picture_rgba.h"
#include "draw/screen.h"

#include <emscripten/emscripten.h>

// The show's canvas in 2D at the picture's size, scaled by the page into its largest 4:3 area
// (the page's black around it); false where the browser offers no 2D context.
EM_JS(int, open_canvas_2d, (const char* id, int width, int height), {
    const canvas = document.querySelector(UTF8ToString(id));
    const context = canvas.getContext("2d", { alpha: false });
    if (!context) return 0;
    canvas.width = width;
    canvas.height = height;
    canvas.style.objectFit = "contain";
    Module.canvas2d = { context, image: null };
    return 1;
});

// The picture's RGBA bytes at `rgba` in the program's memory, read in place (the view is made
// again when the memory has grown).
EM_JS(void, show_canvas_2d, (const uint8_t* rgba), {
    const c = Module.canvas2d, width = c.context.canvas.width, height = c.context.canvas.height;
    if (!c.image || c.image.data.buffer !== HEAPU8.buffer || c.image.data.byteOffset !== rgba)
        c.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    c.context.putImageData(c.image, 0, 0);
});

// Hard pixel edges, or the browser's smoothing where the picture is shown smaller than it is.
EM_JS(void, smooth_canvas_2d, (int smooth), {
    Module.canvas2d.context.canvas.style.imageRendering = smooth ? "auto" : "pixelated";
});

EM_JS(void, black_canvas_2d, (), {
    const context = Module.canvas2d.context;
    context.fillStyle = "#000";
    context.fillRect(0, 0, context.canvas.width, context.canvas.height);
});

namespace lightshow {

Canvas2d::Canvas2d(const char* canvas) : rgba_(size_t(picture_width) * picture_height * 4) {
    if (!open_canvas_2d(canvas, picture_width, picture_height)) throw DisplayError("this browser offers neither WebGL 2 nor a 2D canvas");
}

void Canvas2d::show(const Picture& picture, int window_width, int window_height) {
    const int smooth = letterbox(window_width, window_height, picture_width, picture_height).scale < 1;
    if (smooth != smooth_) smooth_canvas_2d(smooth_ = smooth);
    picture_rgba8(picture, rgba_.data());
    show_canvas_2d(rgba_.data());
}

void Canvas2d::black() { black_canvas_2d(); }

}  // namespace lightshow
