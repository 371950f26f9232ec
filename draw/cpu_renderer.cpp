#include "draw/cpu_renderer.h"

#include "draw/blend_rules.h"
#include "draw/raster_clip.h"
#include "flashes/work_pool.h"

#include <algorithm>
#include <cmath>

namespace lightshow {

namespace {

using raster::ClipVertex;
using raster::GridPoint;

// Each helper thread takes a few bands, so that one slow band does not hold the rest.
constexpr int bands_per_thread = 4;

ClipVertex placed(const Vertex& v) {
    const raster::ClipPoint clip = raster::clip_position(v);
    return {clip, raster::shader_window_position(clip)};
}

uint16_t channel_bits(uint8_t value, float levels) {
    return static_cast<uint16_t>(std::lrint(value / 255.0f * levels));
}

}  // namespace

uint16_t clear_word(Rgb c) {
    return static_cast<uint16_t>(channel_bits(c.r, 31) << 11 | channel_bits(c.g, 63) << 5 | channel_bits(c.b, 31));
}

CpuRenderer::CpuRenderer(size_t threads)
    : picture_(static_cast<size_t>(picture_width) * picture_height, 0),
      pool_(threads > 1 ? std::make_unique<flashes::WorkPool>(threads) : nullptr),
      kernels_(&blend::best_span_kernels()),
      font_(FontAtlas::texels()) {}

CpuRenderer::~CpuRenderer() = default;

void CpuRenderer::draw(const Batch& batch) {
    set_up(batch);
    if (!pool_) return draw_rows(0, picture_height - 1);
    const int bands = static_cast<int>(pool_->threads()) * bands_per_thread;
    pool_->run(static_cast<size_t>(bands), [&](size_t band) {
        const int b = static_cast<int>(band);
        draw_rows(picture_height * b / bands, picture_height * (b + 1) / bands - 1);
    });
}

void CpuRenderer::set_up(const Batch& batch) {
    steps_.clear();
    shapes_.clear();
    paints_.clear();
    glyphs_.clear();
    const std::vector<Vertex>& vertices = batch.vertices();
    for (size_t q = 0; q < batch.quads(); ++q) {
        const Vertex& v = vertices[q * 4];
        QuadPaint p{Paint::alpha, {}};
        p.span.fill = blend::pack565<uint16_t>(v.r, v.g, v.b);
        p.span.r = blend::scale255<uint16_t>(v.r, v.a);
        p.span.g = blend::scale255<uint16_t>(v.g, v.a);
        p.span.b = blend::scale255<uint16_t>(v.b, v.a);
        p.span.keep = static_cast<uint16_t>(255 - v.a);
        paints_.push_back(p);
    }
    for (const Command& c : batch.commands()) {
        if (c.kind == Command::Kind::clear) {
            steps_.push_back({true, clear_word(c.clear_colour), 0, 0});
            continue;
        }
        const Paint kind = c.opaque ? Paint::fill : c.blend == Blend::light ? Paint::light : Paint::alpha;
        const auto first = static_cast<uint32_t>(shapes_.size());
        for (uint32_t q = c.first_quad; q < c.first_quad + c.quads; ++q) {
            paints_[q].kind = kind;
            add_quad(q, &vertices[size_t(q) * 4], c.glyphs);
        }
        steps_.push_back({false, 0, first, static_cast<uint32_t>(shapes_.size())});
    }
}

void CpuRenderer::add_quad(uint32_t quad, const Vertex* corners, bool glyph) {
    // The index buffer's two triangles: corners 0 1 2, then 0 2 3.
    static constexpr int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    ClipVertex placed_corners[4];
    unsigned outside[4];
    for (int i = 0; i < 4; ++i) {
        placed_corners[i] = placed(corners[i]);
        outside[i] = raster::outside_planes(placed_corners[i].clip);
    }
    for (const auto& t : triangles) {
        const ClipVertex tri[3] = {placed_corners[t[0]], placed_corners[t[1]], placed_corners[t[2]]};
        int32_t map = -1;
        if (glyph) {
            // The atlas position as a linear function of the window position, from the corners.
            const Vertex &a = corners[t[0]], &b = corners[t[1]], &c = corners[t[2]];
            const double x0 = tri[0].window.x, y0 = tri[0].window.y;
            const double x1 = tri[1].window.x - x0, y1 = tri[1].window.y - y0;
            const double x2 = tri[2].window.x - x0, y2 = tri[2].window.y - y0;
            const double det = x1 * y2 - x2 * y1;
            if (det == 0) continue;
            const double du1 = double(b.u) - a.u, du2 = double(c.u) - a.u, dv1 = double(b.v) - a.v, dv2 = double(c.v) - a.v;
            GlyphMap m{};
            m.u_x = (du1 * y2 - du2 * y1) / det;
            m.u_y = (du2 * x1 - du1 * x2) / det;
            m.v_x = (dv1 * y2 - dv2 * y1) / det;
            m.v_y = (dv2 * x1 - dv1 * x2) / det;
            m.u0 = a.u - m.u_x * x0 - m.u_y * y0;
            m.v0 = a.v - m.v_x * x0 - m.v_y * y0;
            map = static_cast<int32_t>(glyphs_.size());
            glyphs_.push_back(m);
        }
        const unsigned any = outside[t[0]] | outside[t[1]] | outside[t[2]];
        if (outside[t[0]] & outside[t[1]] & outside[t[2]]) continue;  // wholly beyond one side
        if (!any) {
            add_triangle(quad, raster::snap(tri[0].window), raster::snap(tri[1].window), raster::snap(tri[2].window), map);
            continue;
        }
        ClipVertex polygon[raster::max_clipped_vertices];
        const int n = raster::clip_triangle(tri, any, polygon);
        for (int i = 2; i < n; ++i)
            add_triangle(quad, raster::snap(polygon[i - 1].window), raster::snap(polygon[i].window), raster::snap(polygon[0].window), map);
    }
}

void CpuRenderer::add_triangle(uint32_t quad, GridPoint a, GridPoint b, GridPoint c, int32_t glyph) {
    Shape s{{}, quad, glyph};
    if (s.triangle.set_up(a, b, c)) shapes_.push_back(s);
}

void CpuRenderer::draw_rows(int first_row, int last_row) {
    // Rows are GL's (y up); the picture keeps its top row first.
    const auto row_at = [this](int y) { return picture_.data() + static_cast<size_t>(picture_height - 1 - y) * picture_width; };
    for (const Step& step : steps_) {
        if (step.clear) {
            for (int y = first_row; y <= last_row; ++y) std::fill_n(row_at(y), picture_width, step.clear_word);
            continue;
        }
        for (uint32_t i = step.first; i < step.last; ++i) {
            const Shape& s = shapes_[i];
            const int top = std::min(last_row, s.triangle.last_row());
            int y = std::max(first_row, s.triangle.first_row());
            if (y > top) continue;
            const QuadPaint& paint = paints_[s.quad];
            const blend::SpanKernels::Span span = paint.kind == Paint::fill    ? kernels_->fill
                                                  : paint.kind == Paint::alpha ? kernels_->alpha
                                                                               : kernels_->light;
            raster::Triangle::Rows rows(s.triangle, y);
            for (; y <= top; ++y) {
                int begin, end;
                rows.next(begin, end);
                if (begin >= end) continue;
                if (s.glyph >= 0)
                    paint_glyph_span(row_at(y), y, begin, end, glyphs_[size_t(s.glyph)], span, paint.span);
                else
                    span(row_at(y), begin, end, paint.span);
            }
        }
    }
}

void CpuRenderer::paint_glyph_span(uint16_t* row, int y, int begin, int end, const GlyphMap& m,
                                   blend::SpanKernels::Span span, const blend::SpanPaint& paint) const {
    // Sampled at the pixel's centre, nearest texel; unset texels are transparent and leave the
    // pixel as it is in both blend modes.
    const double cy = y + 0.5;
    for (int x = begin; x < end; ++x) {
        const double cx = x + 0.5;
        const int u = std::clamp(static_cast<int>(std::floor(m.u0 + m.u_x * cx + m.u_y * cy)), 0, FontAtlas::width - 1);
        const int v = std::clamp(static_cast<int>(std::floor(m.v0 + m.v_x * cx + m.v_y * cy)), 0, FontAtlas::height - 1);
        if (font_[static_cast<size_t>(v) * FontAtlas::width + u]) span(row, x, x + 1, paint);
    }
}

}  // namespace lightshow
