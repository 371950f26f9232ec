// The flash limiter's pixels eight at a time with AVX2, for x86-64 CPUs that have it (chosen at
// run time: only this file is compiled for it).
#include "flashes/limiter_pixels.h"

namespace lightshow::flashes {

namespace {
typedef float Float8 __attribute__((vector_size(32)));
}  // namespace

void show_pixels_avx2(const FlashLimiter::Pixels& px, int first_row, int last_row) { PixelLanes<Float8>::show(px, first_row, last_row); }

}  // namespace lightshow::flashes
