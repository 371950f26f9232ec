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
    LIGHTSHOW_SPAN_TARGET __attribute__((always_inline)) static inline void span(uint16_t* row, int begin, int end,
                                                                                 const Paint& paint) {
        int i = begin;
        for (; i + lanes <= end; i += lanes) store(row + i, paint(load(row + i)));
        if constexpr (lanes > 1) {
            if (i >= end) return;
            // A paint that overwrites may end on a whole vector over pixels it has painted.
            if constexpr (Paint::overwrites)
                if (i > begin) return store(row + end - lanes, paint(V{}));
            // The lanes of the span are those both masks keep: from its first lane on, and
            // before its end (lanes of 0, lanes of ~0, lanes of 0, read from where they fall).
            static constexpr struct Masks {
                uint16_t word[3 * lanes];
                constexpr Masks() : word() {
                    for (int k = lanes; k < 2 * lanes; ++k) word[k] = 0xffff;
                }
            } masks;
            const int at = i + lanes <= picture_width ? i : picture_width - lanes;
            const V inside = V(load(masks.word + lanes - (i - at)) & load(masks.word + 2 * lanes - (end - at)));
            const V was = load(row + at);
            store(row + at, V(was ^ ((paint(was) ^ was) & inside)));
        }
    }

    // The three paints, their channels spread over the lanes once for all their spans.
    struct Fill {
        static constexpr bool overwrites = true;
        V word;
        LIGHTSHOW_SPAN_TARGET explicit Fill(const SpanPaint& p) : word(splat<V>(p.fill)) {}
        LIGHTSHOW_SPAN_TARGET V operator()(V) const { return word; }
    };
    struct Over {
        static constexpr bool overwrites = false;
        V r, g, b, keep;
        LIGHTSHOW_SPAN_TARGET explicit Over(const SpanPaint& p)
            : r(splat<V>(over_source(p.r))), g(splat<V>(over_source(p.g))), b(splat<V>(over_source(p.b))),
              keep(splat<V>(p.keep)) {}
        LIGHTSHOW_SPAN_TARGET V operator()(V was) const { return over(was, r, g, b, keep); }
    };
    struct Add {
        static constexpr bool overwrites = false;
        V r, g, b;
        LIGHTSHOW_SPAN_TARGET explicit Add(const SpanPaint& p) : r(splat<V>(p.r)), g(splat<V>(p.g)), b(splat<V>(p.b)) {}
        LIGHTSHOW_SPAN_TARGET V operator()(V was) const { return add(was, r, g, b); }
    };

    template <class Paint>
    LIGHTSHOW_SPAN_TARGET static void one(uint16_t* row, int begin, int end, const SpanPaint& p) {
        span(row, begin, end, Paint(p));
    }

    template <class Paint>
    LIGHTSHOW_SPAN_TARGET static void rows(uint16_t* row, ptrdiff_t stride, const SpanEnds* ends, int count,
                                           const SpanPaint& p) {
        const Paint paint(p);
        for (int i = 0; i < count; ++i, row += stride) span(row, ends[i].begin, ends[i].end, paint);
    }

    static constexpr SpanKernels table(const char* name) {
        return {name, lanes, one<Fill>, one<Over>, one<Add>, rows<Fill>, rows<Over>, rows<Add>};
    }
};

}  // namespace
}  // namespace lightshow::blend
