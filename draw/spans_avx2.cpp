// The span kernels sixteen pixels at a time with AVX2, for x86-64 CPUs that have it (chosen at
// run time: the rest of the program stays within the baseline instruction set).
#include <cstdint>
#include <vector>

#define LIGHTSHOW_SPAN_TARGET __attribute__((target("avx2")))
#include "draw/span_kernels.h"
#include "draw/spans_each.h"

namespace lightshow::blend {

namespace {
typedef uint16_t Lanes16 __attribute__((vector_size(32)));
}  // namespace

const SpanKernels avx2_span_kernels = Kernels<Lanes16, 16>::table("avx2, 16 lanes");

}  // namespace lightshow::blend
