#include "base/random.h"

#include <cmath>

namespace lightshow {

Pcg32::Pcg32(uint64_t seed) {
    next();
    state_ += seed;
    next();
}

uint32_t Pcg32::next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Pcg32::U(double n) {
    const uint64_t high = next();
    return scale_unit((high << 21) | (next() >> 11), n);
}

double scale_unit(uint64_t bits53, double n) {
    const double v = static_cast<double>(bits53) * 0x1p-53 * n;
    // unit * n can round up to n itself (for instance 255 * (1 - 2^-53)); the upper end is never drawn.
    return v < n || n <= 0 ? v : std::nextafter(n, 0.0);
}

}  // namespace lightshow
