// The span kernels each file compiles (draw/spans.cpp chooses among them).
#pragma once

#include "draw/spans.h"

namespace lightshow::blend {

extern const SpanKernels scalar_span_kernels;
extern const SpanKernels vector_span_kernels;
extern const SpanKernels avx2_span_kernels;  // x86 only

}  // namespace lightshow::blend
