// The span kernels one pixel at a time: for any CPU, and the reference the others agree with.
#include "draw/span_kernels.h"
#include "draw/spans_each.h"

namespace lightshow::blend {

const SpanKernels scalar_span_kernels = Kernels<uint16_t, 1>::table("scalar");

}  // namespace lightshow::blend
