// Where the 1024x768 picture lies in a window: the largest area of its shape, centred between
// black bars. Plain arithmetic, shared by the renderer and its tests.
#pragma once

#include <algorithm>

namespace lightshow {

struct Letterbox {
    int x, y, width, height;  // window pixels; y from the bottom, as GL counts
    double scale;             // window pixels per picture pixel
};

inline Letterbox letterbox(int window_width, int window_height, int picture_width, int picture_height) {
    const double scale = std::min(double(window_width) / picture_width, double(window_height) / picture_height);
    const int w = std::min(window_width, int(picture_width * scale + 0.5));
    const int h = std::min(window_height, int(picture_height * scale + 0.5));
    return {(window_width - w) / 2, (window_height - h) / 2, w, h, scale};
}

}  // namespace lightshow
