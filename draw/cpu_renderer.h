// Draws a frame's Batch into the RGB565 picture in memory, pixel for pixel as the GL renderer
// draws it on llvmpipe: the same vertex positions, clipping, snapping, coverage, blending and
// rounding (draw/raster_*.h, draw/blend_rules.h), spans painted many pixels at a time, and bands
// of rows drawn on a pool of threads when it is given more than one.
#pragma once

#include "draw/batch.h"
#include "draw/picture.h"
#include "draw/raster_polygon.h"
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
    // Draws on `pool`'s threads, which the caller shares with its other work on the frame.
    explicit CpuRenderer(flashes::WorkPool& pool);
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
        Shape() {}  // the polygon's edges left for its set-up to write
        raster::Polygon polygon;
        blend::SpanPaint paint;
        Paint kind;
        int32_t glyph;  // index into its part's glyphs, or -1
        uint32_t quad;
    };
    // Where a glyph triangle's window positions fall in the font atlas.
    struct GlyphMap {
        double u0, u_x, u_y, v0, v_x, v_y;
    };
    // The rows a shape covers, and its quad: all a band reads of the shapes that miss it.
    struct Reach {
        int16_t first_row, last_row;
        uint32_t quad;
    };
    // The shapes of a run of quads, set up by one thread.
    struct Part {
        std::vector<Shape> shapes;
        std::vector<Reach> reaches;  // one for each shape
        std::vector<GlyphMap> glyphs;
    };
    struct Clear {
        uint32_t before_quad;
        uint16_t word;
    };

    CpuRenderer(std::unique_ptr<flashes::WorkPool> own, flashes::WorkPool* shared);
    void set_up(const Batch& batch, Part& part, uint32_t first_quad, uint32_t last_quad) const;
    void draw_rows(int first_row, int last_row);  // window rows (y up), inclusive
    // The spans of rows first_row on, the first at `row` and each next one a row up the picture.
    void paint_glyph_spans(const Shape& s, const GlyphMap& map, uint16_t* row, int first_row, const blend::SpanEnds* ends,
                           int rows) const;

    Picture picture_;
    std::unique_ptr<flashes::WorkPool> own_pool_;
    flashes::WorkPool* pool_;  // none on one thread
    const blend::SpanKernels* kernels_;
    std::vector<uint8_t> font_;
    std::vector<Clear> clears_;
    std::vector<Part> parts_;
};

// The RGB565 word a clear with `colour` leaves (it rounds; drawing truncates).
uint16_t clear_word(Rgb colour);

}  // namespace lightshow
