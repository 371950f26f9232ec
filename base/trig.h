// Sine and cosine of an angle in degrees, in double precision.
#pragma once

#include <cmath>
#include <numbers>

namespace lightshow {

inline double cos_deg(double degrees) { return std::cos(degrees * (std::numbers::pi / 180.0)); }
inline double sin_deg(double degrees) { return std::sin(degrees * (std::numbers::pi / 180.0)); }

}  // namespace lightshow
