// The span kernels' one body, compiled by each kernel's file for its own vector width and
// instruction set: `lanes` pixels at a time as a vector of uint16_t. A span's last pixels (or a
// span shorter than a vector) are done as one vector that stays within the row, its lanes
// outside the span written back as they were read: no other thread writes that row.
// Include only after the standard headers, with LIGHTSHOW_SPAN_TARGET set for the file.
#pragma once

#include "draw/blend_rules.h"
#include "draw/picture.h"
#include "draw/spans.h"

namespace lightshow::blend {
namespace {

template <class V, int lanes>
struct Kernels {
    static_assert(lanes <= picture_width);

    LIGHTSHOW_SPAN_TARGET static V load(const uint16_t* p) {
        V v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    LIGHTSHOW_SPAN_TARGET static void store(uint16_t* p, V v) { __builtin_memcpy(p, &v, sizeof v); }

    // Paints [begin, end) of `row` with paint(pixels).
    template <class Paint>
    LIGHTSHOW_SPAN_TARGET static void span(uint16_t* row, int begin, int end, Paint paint) {
        int i = begin;
        for (; i + lanes <= end; i += lanes) store(row + i, paint(load(row + i)));
        if constexpr (lanes > 1) {
            if (i == end) return;
            static constexpr struct Index {
                uint16_t lane[lanes];
                constexpr Index() : lane() {
                    for (int k = 0; k < lanes; ++k) lane[k] = static_cast<uint16_t>(k);
                }
            } index;
            const int at = i + lanes <= picture_width ? i : picture_width - lanes;
            const V lane = V(load(index.lane) + static_cast<uint16_t>(at));
            const V inside = V((lane >= static_cast<uint16_t>(i)) & (lane < static_cast<uint16_t>(end)));
            const V was = load(row + at);
            store(row + at, V((paint(was) & inside) | (was & ~inside)));
        }
    }

    LIGHTSHOW_SPAN_TARGET static void fill(uint16_t* row, int begin, int end, const SpanPaint& p) {
        const V word = splat<V>(p.fill);
        span(row, begin, end, [word](V) LIGHTSHOW_SPAN_TARGET { return word; });
    }

    LIGHTSHOW_SPAN_TARGET static void alpha(uint16_t* row, int begin, int end, const SpanPaint& p) {
        const V r = splat<V>(p.r), g = splat<V>(p.g), b = splat<V>(p.b), keep = splat<V>(p.keep);
        span(row, begin, end, [=](V was) LIGHTSHOW_SPAN_TARGET { return over(was, r, g, b, keep); });
    }

    LIGHTSHOW_SPAN_TARGET static void light(uint16_t* row, int begin, int end, const SpanPaint& p) {
        const V r = splat<V>(p.r), g = splat<V>(p.g), b = splat<V>(p.b);
        span(row, begin, end, [=](V was) LIGHTSHOW_SPAN_TARGET { return add(was, r, g, b); });
    }

    static constexpr SpanKernels table(const char* name) { return {name, lanes, fill, alpha, light}; }
};

}  // namespace
}  // namespace lightshow::blend
