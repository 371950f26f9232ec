#include "draw/spans.h"

#include "draw/spans_each.h"

namespace lightshow::blend {

std::vector<const SpanKernels*> runnable_span_kernels() {
    std::vector<const SpanKernels*> kernels{&scalar_span_kernels, &vector_span_kernels};
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) kernels.push_back(&avx2_span_kernels);
#endif
    return kernels;
}

const SpanKernels& best_span_kernels() {
    static const SpanKernels& best = *runnable_span_kernels().back();
    return best;
}

}  // namespace lightshow::blend
