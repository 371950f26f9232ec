// The span kernels' one body, compiled by each kernel's file for its own vector width and
// instruction set: `lanes` pixels at a time as a vector of uint16_t, the rest one by one.
// Include only after the standard headers, with LIGHTSHOW_SPAN_TARGET set for the file.
#pragma once

#include "draw/blend_rules.h"
#include "draw/spans.h"

namespace lightshow::blend {
namespace {

template <class V, int lanes>
struct Kernels {
    LIGHTSHOW_SPAN_TARGET static V load(const uint16_t* p) {
        V v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    LIGHTSHOW_SPAN_TARGET static void store(uint16_t* p, V v) { __builtin_memcpy(p, &v, sizeof v); }

    LIGHTSHOW_SPAN_TARGET static void fill(uint16_t* row, int count, const SpanPaint& paint) {
        const V word = splat<V>(paint.fill);
        int i = 0;
        for (; i + lanes <= count; i += lanes) store(row + i, word);
        for (; i < count; ++i) row[i] = paint.fill;
    }

    LIGHTSHOW_SPAN_TARGET static void alpha(uint16_t* row, int count, const SpanPaint& paint) {
        const V r = splat<V>(paint.r), g = splat<V>(paint.g), b = splat<V>(paint.b), keep = splat<V>(paint.keep);
        int i = 0;
        for (; i + lanes <= count; i += lanes) store(row + i, over(load(row + i), r, g, b, keep));
        for (; i < count; ++i) row[i] = over<uint16_t>(row[i], paint.r, paint.g, paint.b, paint.keep);
    }

    LIGHTSHOW_SPAN_TARGET static void light(uint16_t* row, int count, const SpanPaint& paint) {
        const V r = splat<V>(paint.r), g = splat<V>(paint.g), b = splat<V>(paint.b);
        int i = 0;
        for (; i + lanes <= count; i += lanes) store(row + i, add(load(row + i), r, g, b));
        for (; i < count; ++i) row[i] = add<uint16_t>(row[i], paint.r, paint.g, paint.b);
    }

    static constexpr SpanKernels table(const char* name) { return {name, lanes, fill, alpha, light}; }
};

}  // namespace
}  // namespace lightshow::blend
