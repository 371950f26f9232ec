// Draws a frame's Batch into the RGB565 picture in memory, pixel for pixel as the GL renderer
// draws it on llvmpipe: the same vertex positions, clipping, snapping, coverage, blending and
// rounding (draw/raster_*.h, draw/blend_rules.h), spans painted many pixels at a time, and bands
// of rows drawn on a pool of threads when it is given more than one.
#pragma once

#include "draw/batch.h"
#include "draw/picture.h"
#include "draw/raster_triangle.h"
#include "draw/spans.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lightshow {

namespace flashes {
class WorkPool;
}

class CpuRenderer {
public:
    explicit CpuRenderer(size_t threads = 1);
    ~CpuRenderer();
    CpuRenderer(const CpuRenderer&) = delete;
    CpuRenderer& operator=(const CpuRenderer&) = delete;

    // Draws the frame's commands in order over the picture as it stands.
    void draw(const Batch& batch);
    const Picture& picture() const { return picture_; }
    // The kernels that paint the spans: the fastest the CPU runs unless told otherwise.
    void use_span_kernels(const blend::SpanKernels& kernels) { kernels_ = &kernels; }
    const blend::SpanKernels& span_kernels() const { return *kernels_; }

private:
    enum class Paint : uint8_t { fill, alpha, light };
    struct Shape {
        raster::Triangle triangle;
        uint32_t quad;   // its paint and, for a glyph, its texels
        int32_t glyph;   // index into glyphs_, or -1
    };
    struct QuadPaint {
        Paint kind;
        blend::SpanPaint span;
    };
    // Where a glyph triangle's window positions fall in the font atlas.
    struct GlyphMap {
        double u0, u_x, u_y, v0, v_x, v_y;
    };
    struct Step {
        bool clear;
        uint16_t clear_word;
        uint32_t first, last;  // shapes
    };

    void set_up(const Batch& batch);
    void add_quad(uint32_t quad, const Vertex* corners, bool glyph);
    void add_triangle(uint32_t quad, raster::GridPoint a, raster::GridPoint b, raster::GridPoint c, int32_t glyph);
    void draw_rows(int first_row, int last_row);  // window rows (y up), inclusive
    void paint_glyph_span(uint16_t* row, int y, int begin, int end, const GlyphMap& map, blend::SpanKernels::Span span,
                          const blend::SpanPaint& paint) const;

    Picture picture_;
    std::unique_ptr<flashes::WorkPool> pool_;
    const blend::SpanKernels* kernels_;
    std::vector<uint8_t> font_;
    std::vector<Step> steps_;
    std::vector<Shape> shapes_;
    std::vector<QuadPaint> paints_;
    std::vector<GlyphMap> glyphs_;
};

// The RGB565 word a clear with `colour` leaves (it rounds; drawing truncates).
uint16_t clear_word(Rgb colour);

}  // namespace lightshow
