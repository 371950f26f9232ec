#include "draw/picture_rgba.h"

#include "draw/blend_rules.h"

#include <cstddef>

namespace lightshow {

void picture_rgba8(const Picture& picture, uint8_t* rgba) {
    for (size_t i = 0; i < picture.size(); ++i, rgba += 4) {
        const uint16_t word = picture[i];
        rgba[0] = static_cast<uint8_t>(blend::red8(word));
        rgba[1] = static_cast<uint8_t>(blend::green8(word));
        rgba[2] = static_cast<uint8_t>(blend::blue8(word));
        rgba[3] = 255;
    }
}

}  // namespace lightshow
