// The picture shown through the page's 2D canvas, where the browser offers no WebGL 2: each frame
// turned into 8-bit RGBA as the GL would sample it and put on the show's canvas, which keeps the
// picture's own size; the page scales it into the largest 4:3 area between black bars (CSS's
// object-fit), with hard pixel edges (filtered only below the picture's own size, as the GL's
// window pass does). One call a frame, no copy in between: the browser's own compositor scales.
#pragma once

#include "draw/picture.h"

#include <cstdint>
#include <vector>

namespace lightshow {

class Canvas2d {
public:
    // The canvas "#show" (its id, as the page knows it) with a 2D context; throws DisplayError
    // where the browser offers none either.
    explicit Canvas2d(const char* canvas);
    // The window's size in device pixels says whether the picture is shown smoothed.
    void show(const Picture& picture, int window_width, int window_height);
    void black();

private:
    std::vector<uint8_t> rgba_;  // the picture as the canvas takes it
    int smooth_ = -1;            // as the page was last told; -1 before
};

}  // namespace lightshow
