// Draws a frame's Batch into the show's 1024x768 RGB565 picture with OpenGL 3.3 core: one vertex
// upload per frame, one draw call per run of equal blend mode. The CPU renderer draws the
// programs' pictures; this is the reference it is held to, on llvmpipe, in the tests and benches.
// Needs a current GL context; owns its GL objects.
#pragma once

#include "draw/batch.h"
#include "draw/gl_picture_view.h"
#include "draw/picture.h"

#include <cstdint>
#include <vector>

namespace lightshow {

class GlRenderer {
public:
    static constexpr int width = picture_width, height = picture_height;

    GlRenderer();  // throws std::runtime_error if the context lacks what it needs
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws the frame into the picture.
    void submit(const Batch& batch);
    // Reads back the picture exactly as drawn, its RGB565 words, top row first.
    Picture read_rgb565();

    // The picture's way to the window, as the programs show theirs (gl_picture_view.h).
    void show(const Picture& picture) { view_.show(picture); }
    void draw_to_window(int w, int h, unsigned framebuffer = 0) { view_.draw_to_window(w, h, framebuffer); }
    void clear_window(int w, int h, unsigned framebuffer = 0) { view_.clear_window(w, h, framebuffer); }
    void finish() { view_.finish(); }
    std::vector<uint8_t> read_rgb(int out_width = width, int out_height = height) { return view_.read_rgb(out_width, out_height); }

private:
    void grow_indices(size_t quads);
    void warm_up();

    GlPictureView view_;
    unsigned solid_ = 0, glyph_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, font_ = 0;
    size_t index_quads_ = 0;
};

}  // namespace lightshow
