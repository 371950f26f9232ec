#include "draw/picture_rgba.h"

#include "draw/blend_rules.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace lightshow {

// A pixel a 32-bit word, so that the compiler turns the loop into vector code.
static_assert(std::endian::native == std::endian::little, "a pixel's word holds R, G, B, A from its low byte up");

void picture_rgba8(const Picture& picture, uint8_t* rgba) {
    for (size_t i = 0; i < picture.size(); ++i) {
        const uint32_t word = picture[i];
        const uint32_t pixel = blend::red8(word) | blend::green8(word) << 8 | blend::blue8(word) << 16 | 0xFF000000u;
        std::memcpy(rgba + 4 * i, &pixel, sizeof pixel);
    }
}

}  // namespace lightshow
