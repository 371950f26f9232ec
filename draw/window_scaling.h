// The picture scaled on the CPU into a window's 32-bit pixels, for a display without OpenGL: in
// the place the GL window pass gives it (draw/letterbox.h), each window pixel the picture pixel
// under its centre, so that every picture pixel is a hard-edged block at any scale; the bars
// black. The colours widened to 8 bits as the GL pass widens them (by repeating their bits).
#pragma once

#include "draw/picture.h"

#include <cstdint>
#include <vector>

namespace lightshow {

// Where a 32-bit window pixel keeps its 8-bit channels; the bits left over are written 0.
struct PixelLayout {
    int red_shift = 16, green_shift = 8, blue_shift = 0;
    bool operator==(const PixelLayout&) const = default;
};

// A picture word as a window pixel.
uint32_t window_pixel(uint16_t word, const PixelLayout& layout);

class WindowScaler {
public:
    // Writes every pixel of a window of `width` x `height`, top row first, `pitch` bytes from one
    // row to the next.
    void scale(const Picture& picture, void* pixels, int width, int height, int pitch, const PixelLayout& layout);

private:
    void plan(int width, int height);

    int width_ = 0, height_ = 0;
    std::vector<int> columns_;  // for each window column in the picture's area, its picture column
    std::vector<int> rows_;     // for each window row, its picture row, or -1 in a bar
    int left_ = 0;              // the first window column of the picture's area
    PixelLayout layout_;
    std::vector<uint32_t> pixel_of_;    // every picture word as a window pixel in that layout
};

}  // namespace lightshow
