/*
 * Premultiplies a colour by its alpha once per span, and picks the kernels for the running CPU.
 */
#include "draw/spans.h"

#include "draw/blend_rules.h"
#include "draw/spans_each.h"

namespace lightshow::blend {

SpanPaint span_paint(uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
    return {pack565<uint16_t>(r, g, b), scale255<uint16_t>(r, alpha), scale255<uint16_t>(g, alpha),
            scale255<uint16_t>(b, alpha), static_cast<uint16_t>(255 - alpha)};
}

std::vector<const SpanKernels*> runnable_span_kernels() {
    // Fewest lanes first: best_span_kernels takes the last entry.
    std::vector<const SpanKernels*> kernels{&scalar_span_kernels, &vector_span_kernels};
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) kernels.push_back(&avx2_span_kernels);
#endif
    return kernels;
}

const SpanKernels& best_span_kernels() {
    // The vector dies here, but its pointers are to global tables, so the reference stays valid.
    static const SpanKernels& best = *runnable_span_kernels().back();
    return best;
}

}  // namespace lightshow::blend
