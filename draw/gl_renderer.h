// Draws a frame's Batch into the show's 1024x768 RGB565 target with OpenGL 3.3 core:
// one vertex upload per frame, one draw call per run of equal blend mode.
// Needs a current GL context; owns its GL objects.
#pragma once

#include "draw/batch.h"
#include "draw/picture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lightshow {

class GlRenderer {
public:
    static constexpr int width = picture_width, height = picture_height;

    GlRenderer();  // throws std::runtime_error if the context lacks what it needs
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws the frame into the target.
    void submit(const Batch& batch);
    // Takes a picture drawn elsewhere (the CPU renderer's, or the gentle mode's) as the frame:
    // draw_to_window shows it, as a frame drawn by submit.
    void show(const Picture& picture);
    // Draws the picture into the window's framebuffer of `width` x `height` pixels, in the largest
    // 4:3 area, centred between black bars, with hard pixel edges: at a whole-number scale every
    // picture pixel becomes an exact block; at another scale above 1 each keeps a solid core and
    // only the window pixel straddling its edge blends ("sharp bilinear"); below 1 the picture is
    // filtered linearly.
    // `framebuffer` 0 is the window's own; tests pass one that stands in for it.
    void draw_to_window(int width, int height, unsigned framebuffer = 0);
    // Clears the window's framebuffer of `width` x `height` pixels to black.
    void clear_window(int width, int height, unsigned framebuffer = 0);
    // Waits until the GL has done everything asked of it.
    void finish();
    // Reads back the picture shown as 8-bit RGB, top row first: as the window pass shows it in a
    // window of `out_width` x `out_height` (bars and scaling), or
    // at the picture's own size exactly as drawn.
    std::vector<uint8_t> read_rgb(int out_width = width, int out_height = height);
    // Reads back the picture exactly as drawn, its RGB565 words, top row first.
    Picture read_rgb565();

private:
    void grow_indices(size_t quads);
    void warm_up();
    unsigned output_framebuffer(int out_width, int out_height);  // made or remade for that size

    unsigned fbo_ = 0, picture_ = 0;
    unsigned solid_ = 0, glyph_ = 0, window_ = 0, vao_ = 0, window_vao_ = 0, vbo_ = 0, ebo_ = 0, font_ = 0;
    size_t index_quads_ = 0;
    unsigned output_ = 0, output_fbo_ = 0;    // the picture as shown, to read back
    int output_width_ = 0, output_height_ = 0;
    Picture upload_;  // a picture shown, its rows turned over as GL orders them
};

}  // namespace lightshow
