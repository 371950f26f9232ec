// The picture as 8-bit RGB in a frame of any size, on the CPU, exactly as the GL window pass
// draws it on llvmpipe (gl_renderer.cpp's window_src): the largest 4:3 area between black bars,
// sharp bilinear above a scale of 1, plain bilinear below, the picture itself at 1024x768.
#pragma once

#include "draw/letterbox.h"
#include "draw/picture.h"

#include <cstdint>
#include <vector>

namespace lightshow {

namespace flashes {
class WorkPool;
}

// An RGB565 word's channels widened to 8 bits, as GL reads and samples an RGB565 texture: each
// channel's high bits repeated below it.
struct Rgb24 {
    uint8_t r, g, b;
};
Rgb24 rgb24_of(uint16_t word);

class PictureScaler {
public:
    PictureScaler(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // The frame's RGB rows, top row first; its rows shared among the pool's threads when given one.
    std::vector<uint8_t> scale(const Picture& picture, flashes::WorkPool* pool = nullptr) const;

private:
    // Where one frame pixel samples along an axis: two neighbouring texels (clamped to the edge)
    // and the second's weight in 256ths.
    struct Tap {
        int first, second, weight;
    };
    static std::vector<Tap> taps(int origin, int length, double scale, int texels);
    void scale_rows(const Picture& picture, int first_row, int end_row, uint8_t* out) const;

    int width_, height_;
    Letterbox box_;
    std::vector<Tap> columns_, rows_;  // of the box; rows_ counted from the box's top
};

}  // namespace lightshow
