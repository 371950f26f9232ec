#include "draw/picture_rgba.h"

#include "draw/blend_rules.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace lightshow {

namespace {

// Eight pixels at a time as the compiler's generic vectors: SSE2 on x86-64, WebAssembly SIMD
// where it is enabled, plain code elsewhere.
typedef uint16_t Lanes8 __attribute__((vector_size(16)));
constexpr size_t lanes = 8;

// A pixel's RGBA bytes are two 16-bit halves: red and green, then blue and 255.
static_assert(std::endian::native == std::endian::little, "a pixel's bytes are its halves' bytes from the low one up");

void eight_pixels(const uint16_t* in, uint8_t* out) {
    Lanes8 p;
    std::memcpy(&p, in, sizeof p);
    const Lanes8 red_green = Lanes8(blend::red8(p) | blend::green8(p) << 8);
    const Lanes8 blue_alpha = Lanes8(blend::blue8(p) | 0xFF00);
    const Lanes8 first = __builtin_shufflevector(red_green, blue_alpha, 0, 8, 1, 9, 2, 10, 3, 11);
    const Lanes8 second = __builtin_shufflevector(red_green, blue_alpha, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + sizeof first, &second, sizeof second);
}

}  // namespace

void picture_rgba8(const Picture& picture, uint8_t* rgba) {
    // A picture is whole rows, each of whole vectors.
    static_assert(picture_width % lanes == 0);
    for (size_t i = 0; i + lanes <= picture.size(); i += lanes) eight_pixels(picture.data() + i, rgba + 4 * i);
}

}  // namespace lightshow
