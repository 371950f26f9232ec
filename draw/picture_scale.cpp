#include "draw/picture_scale.h"

#include "draw/blend_rules.h"
#include "flashes/work_pool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lightshow {

namespace {

constexpr int rows_per_part = 16;

// One channel between two texels as llvmpipe's 8-bit sampler blends them: rounded to nearest.
inline uint8_t mix(unsigned a, unsigned b, unsigned weight) {
    return static_cast<uint8_t>((a * (256 - weight) + b * weight + 128) >> 8);
}

}  // namespace

Rgb24 rgb24_of(uint16_t word) {
    return {uint8_t(blend::red8(word)), uint8_t(blend::green8(word)), uint8_t(blend::blue8(word))};
}

PictureScaler::PictureScaler(int width, int height)
    : width_(width), height_(height), box_(letterbox(width, height, picture_width, picture_height)) {
    columns_ = taps(box_.x, box_.width, box_.scale, picture_width);
    // GL counts rows and texels from the bottom; the frame and the picture from the top.
    rows_ = taps(box_.y, box_.height, box_.scale, picture_height);
    std::reverse(rows_.begin(), rows_.end());
    for (Tap& t : rows_) t.first = picture_height - 1 - t.first, t.second = picture_height - 1 - t.second;
}

// The window pass's arithmetic in single precision, as its shader runs it, then the sampler's: the
// texel position snapped to 256ths (nearest, ties to even) half a texel back, clamped to the edge.
// Whether the driver fuses the shader's multiply-add changes no sample at the sizes tested.
std::vector<PictureScaler::Tap> PictureScaler::taps(int origin, int length, double scale, int texels) {
    const float s = float(scale), size = float(texels);
    std::vector<Tap> out;
    out.reserve(size_t(length));
    for (int i = origin; i < origin + length; ++i) {
        float at = (float(i) + 0.5f - float(origin)) / s;
        if (s >= 1.0f) {  // sharp bilinear: the sample held at the texel's centre but near its edge
            const float whole = std::floor(at), from_centre = (at - whole) - 0.5f, core = 0.5f - 0.5f / s;
            at = (whole + 0.5f) + (from_centre - std::clamp(from_centre, -core, core)) * s;
        }
        const float position = (at / size) * size;
        const long fixed = std::lrint((position - 0.5f) * 256.0f);
        const int first = int(fixed >> 8), weight = int(fixed & 255);
        out.push_back({std::clamp(first, 0, texels - 1), std::clamp(first + 1, 0, texels - 1), weight});
    }
    return out;
}

std::vector<uint8_t> PictureScaler::scale(const Picture& picture, flashes::WorkPool* pool) const {
    std::vector<uint8_t> out(size_t(width_) * height_ * 3);
    const int parts = (height_ + rows_per_part - 1) / rows_per_part;
    if (!pool) {
        scale_rows(picture, 0, height_, out.data());
    } else {
        pool->run(size_t(parts), [&](size_t part) {
            const int first = int(part) * rows_per_part;
            scale_rows(picture, first, std::min(height_, first + rows_per_part), out.data());
        });
    }
    return out;
}

void PictureScaler::scale_rows(const Picture& picture, int first_row, int end_row, uint8_t* out) const {
    const int top = height_ - box_.y - box_.height;  // the bars' rows above the picture
    const size_t line = size_t(box_.width) * 3;
    // The picture's rows blended along the row, the last two made kept: neighbouring frame rows
    // mostly sample the same two.
    std::vector<uint8_t> lines[2] = {std::vector<uint8_t>(line), std::vector<uint8_t>(line)};
    int held[2] = {-1, -1};
    auto blended_row = [&](int row, int keep) -> const uint8_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == row) return lines[k].data();
        const int slot = held[0] == keep ? 1 : 0;
        uint8_t* to = lines[slot].data();
        const uint16_t* from = picture.data() + size_t(row) * picture_width;
        for (const Tap& t : columns_) {
            const Rgb24 a = rgb24_of(from[t.first]);
            if (t.weight == 0) {
                *to++ = a.r, *to++ = a.g, *to++ = a.b;
                continue;
            }
            const Rgb24 b = rgb24_of(from[t.second]);
            *to++ = mix(a.r, b.r, unsigned(t.weight));
            *to++ = mix(a.g, b.g, unsigned(t.weight));
            *to++ = mix(a.b, b.b, unsigned(t.weight));
        }
        held[slot] = row;
        return lines[slot].data();
    };
    for (int y = first_row; y < end_row; ++y) {
        uint8_t* row = out + size_t(y) * width_ * 3;
        if (y < top || y >= top + box_.height) {
            std::memset(row, 0, size_t(width_) * 3);
            continue;
        }
        std::memset(row, 0, size_t(box_.x) * 3);
        std::memset(row + (box_.x + box_.width) * 3, 0, size_t(width_ - box_.x - box_.width) * 3);
        const Tap& t = rows_[size_t(y - top)];
        const uint8_t* first = blended_row(t.first, t.second);
        uint8_t* to = row + box_.x * 3;
        if (t.weight == 0) {
            std::memcpy(to, first, line);
            continue;
        }
        const uint8_t* second = blended_row(t.second, t.first);
        for (size_t i = 0; i < line; ++i) to[i] = mix(first[i], second[i], unsigned(t.weight));
    }
}

}  // namespace lightshow
