#include "page/canvas_2d.h"

#include "draw/letterbox.h"
#include "draw/picture_rgba.h"
#include "draw/screen.h"

#include <emscripten/emscripten.h>

// The show's canvas in 2D and, beside it, an offscreen canvas of the picture's size that takes the
// picture's pixels; false where the browser offers no 2D context.
EM_JS(int, open_canvas_2d, (const char* id, int width, int height), {
    const shown = document.querySelector(UTF8ToString(id)).getContext("2d", { alpha: false });
    if (!shown) return 0;
    const picture = document.createElement("canvas");
    picture.width = width;
    picture.height = height;
    Module.canvas2d = { shown, picture, context: picture.getContext("2d"), image: null };
    return 1;
});

// The picture's RGBA bytes at `rgba` in the program's memory, read in place (the view is made
// again when the memory has grown), drawn at (x, y) w x h of the show's canvas, the rest black.
EM_JS(void, show_canvas_2d, (const uint8_t* rgba, int x, int y, int w, int h, int smooth), {
    const c = Module.canvas2d, width = c.picture.width, height = c.picture.height;
    if (!c.image || c.image.data.buffer !== HEAPU8.buffer || c.image.data.byteOffset !== rgba)
        c.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    c.context.putImageData(c.image, 0, 0);
    const shown = c.shown;
    shown.fillStyle = "#000";
    shown.fillRect(0, 0, shown.canvas.width, shown.canvas.height);
    shown.imageSmoothingEnabled = smooth !== 0;
    shown.drawImage(c.picture, x, y, w, h);
});

EM_JS(void, black_canvas_2d, (), {
    const shown = Module.canvas2d.shown;
    shown.fillStyle = "#000";
    shown.fillRect(0, 0, shown.canvas.width, shown.canvas.height);
});

namespace lightshow {

Canvas2d::Canvas2d(const char* canvas) : rgba_(size_t(picture_width) * picture_height * 4) {
    if (!open_canvas_2d(canvas, picture_width, picture_height)) throw DisplayError("this browser offers neither WebGL 2 nor a 2D canvas");
}

void Canvas2d::show(const Picture& picture, int window_width, int window_height) {
    picture_rgba8(picture, rgba_.data());
    const Letterbox box = letterbox(window_width, window_height, picture_width, picture_height);
    // The box's y counts from the bottom, as GL does; the canvas counts from the top.
    show_canvas_2d(rgba_.data(), box.x, window_height - box.y - box.height, box.width, box.height, box.scale < 1);
}

void Canvas2d::black() { black_canvas_2d(); }

}  // namespace lightshow
