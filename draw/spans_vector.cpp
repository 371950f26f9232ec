// The span kernels eight pixels at a time, as the compiler's generic vectors: SSE2 on x86-64,
// WebAssembly SIMD where it is enabled, plain code elsewhere.
#include "draw/span_kernels.h"
#include "draw/spans_each.h"

namespace lightshow::blend {

namespace {
typedef uint16_t Lanes8 __attribute__((vector_size(16)));
}  // namespace

const SpanKernels vector_span_kernels = Kernels<Lanes8, 8>::table("sse2/generic, 8 lanes");

}  // namespace lightshow::blend
