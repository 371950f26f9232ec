// Spans of one row of the RGB565 picture painted in one way: unblended, alpha blended or light
// blended, by kernels for several instruction sets that give the same pixels. The best the CPU
// runs is chosen once, at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lightshow::blend {

// The paint of a span, its channels already as the blend wants them.
struct SpanPaint {
    uint16_t fill;     // unblended: the RGB565 word itself
    uint16_t r, g, b;  // blended: m(source, alpha) of each channel
    uint16_t keep;     // alpha blending: 255 - alpha, the target's share
};
// The paint of a colour at an alpha, each 0-255.
SpanPaint span_paint(uint8_t r, uint8_t g, uint8_t b, uint8_t alpha);

// A row's pixels [begin, end), within the picture; none when begin >= end.
struct SpanEnds {
    int16_t begin, end;
};

struct SpanKernels {
    // Paints pixels [begin, end) of one row of the picture (picture_width words).
    using Span = void (*)(uint16_t* row, int begin, int end, const SpanPaint& paint);
    // Paints one span in each of `count` rows, the first at `row`, each next one `stride` words on.
    using Spans = void (*)(uint16_t* row, ptrdiff_t stride, const SpanEnds* ends, int count, const SpanPaint& paint);
    const char* name;
    int lanes;  // pixels at a time
    Span fill, alpha, light;
    Spans fill_rows, alpha_rows, light_rows;
};

// The fastest this CPU runs.
const SpanKernels& best_span_kernels();
// All this CPU runs, one pixel at a time first.
std::vector<const SpanKernels*> runnable_span_kernels();

}  // namespace lightshow::blend
