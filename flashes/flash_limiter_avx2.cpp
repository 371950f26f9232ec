// The flash limiter's pixels eight at a time with AVX2, for x86-64 CPUs that have it (chosen at
// run time: only this file is compiled for it).
#include <algorithm>
#include <cstdint>

#include "flashes/limiter_pixels.h"

namespace lightshow::flashes {

namespace {
typedef float Float8 __attribute__((vector_size(32)));
}  // namespace

const FlashLimiter::PixelPasses avx2_pixel_passes = PixelLanes<Float8>::passes;

}  // namespace lightshow::flashes
