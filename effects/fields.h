// Effect fields are 32-bit floats, 32-bit ints and bytes. Arithmetic on them runs in double
// precision and is rounded to the field at every store; fractional constants are 32-bit floats.
#pragma once

#include <cstdint>

namespace lightshow {

inline float f32(double v) { return static_cast<float>(v); }
inline uint8_t low_byte(int32_t v) { return static_cast<uint8_t>(v & 0xff); }

}  // namespace lightshow
