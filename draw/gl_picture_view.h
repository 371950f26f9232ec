// Shows the show's picture with OpenGL 3.3 core or WebGL 2: the picture, drawn on the CPU (and in
// the gentle mode limited there), is uploaded each frame into a 16-bit texture and drawn into the
// window crisp and letterboxed.
// Needs a current GL context; owns its GL objects.
#pragma once

#include "draw/picture.h"

#include <cstdint>
#include <vector>

namespace lightshow {

class GlPictureView {
public:
    static constexpr int width = picture_width, height = picture_height;
    static constexpr int picture_unit = 1;  // the texture unit the picture is sampled on

    GlPictureView();  // throws std::runtime_error if the context lacks what it needs
    ~GlPictureView();
    GlPictureView(const GlPictureView&) = delete;
    GlPictureView& operator=(const GlPictureView&) = delete;

    // Takes the frame's picture.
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
    // Reads back the picture as the window pass shows it in a window of `out_width` x
    // `out_height` as 8-bit RGB, top row first (bars and scaling); at the picture's own size, the
    // picture as it is.
    std::vector<uint8_t> read_rgb(int out_width = width, int out_height = height);

    // For a renderer of the GL's own that draws the frame into the picture: the framebuffer to
    // draw into.
    unsigned framebuffer() const { return picture_fbo_; }

private:
    unsigned output_framebuffer(int out_width, int out_height);  // made or remade for that size

    unsigned picture_ = 0, picture_fbo_ = 0;
    unsigned window_ = 0, window_vao_ = 0;
    unsigned output_ = 0, output_fbo_ = 0;    // the picture as shown, to read back
    int output_width_ = 0, output_height_ = 0;
    Picture upload_;  // a picture shown, its rows turned over as GL orders them
};

}  // namespace lightshow
