// The picture as 8-bit RGBA (a 2D canvas's ImageData): each 5- and 6-bit channel widened by
// repeating its top bits, as a GL samples an RGB565 texture, so that the picture looks the same
// shown either way.
#pragma once

#include "draw/picture.h"

#include <cstdint>

namespace lightshow {

// Writes the picture's pixels into `rgba`, four bytes each (alpha 255), top row first.
void picture_rgba8(const Picture& picture, uint8_t* rgba);

}  // namespace lightshow
