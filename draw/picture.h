// The show's picture: its size, written once, and the one shape it has in memory (RGB565, one
// 16-bit word a pixel, top row first).
#pragma once

#include <cstdint>
#include <vector>

namespace lightshow {

inline constexpr int picture_width = 1024, picture_height = 768;

using Picture = std::vector<uint16_t>;  // picture_width * picture_height words

}  // namespace lightshow
