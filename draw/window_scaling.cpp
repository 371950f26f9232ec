#include "draw/window_scaling.h"

#include "draw/blend_rules.h"
#include "draw/letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace lightshow {

namespace {

// The picture pixel under the centre of window pixel `at`, counted the way `box` counts from
// `origin`, clamped into the picture as the GL pass's sampler clamps.
int sampled(int at, int origin, double scale, int size) {
    return std::clamp(static_cast<int>(std::floor((at + 0.5 - origin) / scale)), 0, size - 1);
}

}  // namespace

uint32_t window_pixel(uint16_t word, const PixelLayout& layout) {
    // Each channel widened as the GL pass on llvmpipe writes it into an 8-bit window.
    return uint32_t(blend::red8(word)) << layout.red_shift | uint32_t(blend::green8(word)) << layout.green_shift |
           uint32_t(blend::blue8(word)) << layout.blue_shift;
}

void WindowScaler::plan(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width, height_ = height;
    const Letterbox box = letterbox(width, height, picture_width, picture_height);
    left_ = box.x;
    columns_.resize(static_cast<size_t>(box.width));
    for (int x = 0; x < box.width; ++x) columns_[x] = sampled(box.x + x, box.x, box.scale, picture_width);
    // The box counts rows from the bottom, as GL does; the window's rows run from the top.
    rows_.assign(static_cast<size_t>(height), -1);
    for (int y = box.y; y < box.y + box.height; ++y)
        rows_[height - 1 - y] = picture_height - 1 - sampled(y, box.y, box.scale, picture_height);
}

void WindowScaler::scale(const Picture& picture, void* pixels, int width, int height, int pitch, const PixelLayout& layout) {
    plan(width, height);
    if (pixel_of_.empty() || layout != layout_) {
        layout_ = layout;
        pixel_of_.resize(1 << 16);
        for (uint32_t word = 0; word < pixel_of_.size(); ++word) pixel_of_[word] = window_pixel(static_cast<uint16_t>(word), layout);
    }
    auto* const bytes = static_cast<uint8_t*>(pixels);
    const auto row_at = [&](int y) { return reinterpret_cast<uint32_t*>(bytes + static_cast<std::ptrdiff_t>(y) * pitch); };
    const size_t area = columns_.size();
    for (int y = 0; y < height; ++y) {
        uint32_t* const row = row_at(y);
        const int source = rows_[y];
        if (source < 0) {
            std::fill_n(row, width, 0u);
            continue;
        }
        std::fill_n(row, left_, 0u);
        std::fill(row + left_ + area, row + width, 0u);
        if (y > 0 && source == rows_[y - 1]) {  // the window row above, again
            std::memcpy(row + left_, row_at(y - 1) + left_, area * sizeof(uint32_t));
            continue;
        }
        const uint16_t* const words = picture.data() + static_cast<size_t>(source) * picture_width;
        for (size_t x = 0; x < area; ++x) row[left_ + x] = pixel_of_[words[columns_[x]]];
    }
}

}  // namespace lightshow
