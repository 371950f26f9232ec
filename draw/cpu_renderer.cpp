#include "draw/cpu_renderer.h"

#include "draw/raster_clip.h"
#include "flashes/work_pool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

namespace lightshow {

namespace {

using raster::ClipVertex;
using raster::GridPoint;

// Each thread takes a few bands, so that one slow band does not hold the rest.
constexpr int bands_per_thread = 4;
// The quads' set-up is shared out in a few parts a thread, taken as the threads come free.
constexpr size_t parts_per_thread = 2;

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
    : CpuRenderer(threads > 1 ? std::make_unique<flashes::WorkPool>(threads) : nullptr, nullptr) {}

CpuRenderer::CpuRenderer(flashes::WorkPool& pool) : CpuRenderer(nullptr, &pool) {}

CpuRenderer::CpuRenderer(std::unique_ptr<flashes::WorkPool> own, flashes::WorkPool* shared)
    : picture_(static_cast<size_t>(picture_width) * picture_height, 0),
      own_pool_(std::move(own)),
      pool_(own_pool_ ? own_pool_.get() : shared && shared->threads() > 1 ? shared : nullptr),
      kernels_(&blend::best_span_kernels()),
      font_(FontAtlas::texels()),
      parts_(pool_ ? pool_->threads() * parts_per_thread : 1) {}

CpuRenderer::~CpuRenderer() = default;

void CpuRenderer::draw(const Batch& batch) {
    clears_.clear();
    for (const Command& c : batch.commands())
        if (c.kind == Command::Kind::clear) clears_.push_back({c.first_quad, clear_word(c.clear_colour)});
    const size_t quads = batch.quads();
    // Drawn a band at a time, whose pixels stay in the cache while every shape crossing it is drawn.
    const int bands = static_cast<int>(pool_ ? pool_->threads() : 1) * bands_per_thread;
    const auto draw_band = [&](size_t band) {
        const int b = static_cast<int>(band);
        draw_rows(picture_height * b / bands, picture_height * (b + 1) / bands - 1);
    };
    if (!pool_) {
        set_up(batch, parts_[0], 0, static_cast<uint32_t>(quads));
        for (int b = 0; b < bands; ++b) draw_band(size_t(b));
        return;
    }
    // One round on the pool: each thread sets up parts of the quads while any are left, waits for
    // those the others took, then draws bands while any are left. A thread that has not started
    // yet holds nobody up: the others take its share.
    const size_t parts = parts_.size();
    std::atomic<size_t> next_part{0}, parts_done{0}, next_band{0};
    pool_->run(pool_->threads(), [&](size_t) {
        for (size_t p; (p = next_part.fetch_add(1)) < parts; parts_done.fetch_add(1, std::memory_order_release))
            set_up(batch, parts_[p], static_cast<uint32_t>(quads * p / parts), static_cast<uint32_t>(quads * (p + 1) / parts));
        while (parts_done.load(std::memory_order_acquire) < parts) std::this_thread::yield();
        for (size_t b; (b = next_band.fetch_add(1)) < size_t(bands);) draw_band(b);
    });
}

void CpuRenderer::set_up(const Batch& batch, Part& part, uint32_t first_quad, uint32_t last_quad) const {
    // The index buffer's two triangles: corners 0 1 2, then 0 2 3.
    static constexpr int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    part.shapes.clear();
    part.reaches.clear();
    part.glyphs.clear();
    const std::vector<Command>& commands = batch.commands();
    const std::vector<Vertex>& vertices = batch.vertices();
    size_t command = 0;
    for (uint32_t q = first_quad; q < last_quad; ++q) {
        while (commands[command].kind == Command::Kind::clear || q >= commands[command].first_quad + commands[command].quads)
            ++command;
        const Command& c = commands[command];
        const Vertex* corners = &vertices[size_t(q) * 4];
        Shape s;
        s.paint = blend::span_paint(corners[0].r, corners[0].g, corners[0].b, corners[0].a);
        s.kind = c.opaque ? Paint::fill : c.blend == Blend::light ? Paint::light : Paint::alpha;
        s.glyph = -1;
        s.quad = q;
        const auto add = [&part, &s](const GridPoint* points, int count) {
            Shape& added = part.shapes.emplace_back();
            added.paint = s.paint;
            added.kind = s.kind;
            added.glyph = s.glyph;
            added.quad = s.quad;
            if (!added.polygon.set_up(points, count)) return part.shapes.pop_back();
            part.reaches.push_back({int16_t(added.polygon.first_row()), int16_t(added.polygon.last_row()), s.quad});
        };
        ClipVertex placed_corners[4];
        unsigned outside[4];
        for (int i = 0; i < 4; ++i) {
            placed_corners[i] = placed(corners[i]);
            outside[i] = raster::outside_planes(placed_corners[i].clip);
        }
        if (!c.glyphs && !(outside[0] | outside[1] | outside[2] | outside[3])) {
            // Wholly inside: the two triangles unclipped, joined along their shared edge 0 2.
            GridPoint snapped[4];
            for (int i = 0; i < 4; ++i) snapped[i] = raster::snap(placed_corners[i].window);
            if (raster::strictly_convex(snapped)) {
                add(snapped, 4);
                continue;
            }
        }
        // Each triangle as llvmpipe draws it: the fan of its polygon inside the picture, snapped.
        GridPoint pieces[2][raster::max_clipped_vertices];
        int sizes[2] = {0, 0};
        const auto add_fan = [&add](const GridPoint* p, int n) {
            for (int i = 2; i < n; ++i) {
                const GridPoint points[3] = {p[i - 1], p[i], p[0]};
                add(points, 3);
            }
        };
        for (int k = 0; k < 2; ++k) {
            const auto& t = triangles[k];
            const ClipVertex tri[3] = {placed_corners[t[0]], placed_corners[t[1]], placed_corners[t[2]]};
            if (c.glyphs) {
                // The atlas position as a linear function of the window position, from the corners.
                const Vertex &a = corners[t[0]], &b = corners[t[1]], &cc = corners[t[2]];
                const double x0 = tri[0].window.x, y0 = tri[0].window.y;
                const double x1 = tri[1].window.x - x0, y1 = tri[1].window.y - y0;
                const double x2 = tri[2].window.x - x0, y2 = tri[2].window.y - y0;
                const double det = x1 * y2 - x2 * y1;
                if (det == 0) continue;
                const double du1 = double(b.u) - a.u, du2 = double(cc.u) - a.u, dv1 = double(b.v) - a.v, dv2 = double(cc.v) - a.v;
                GlyphMap m{};
                m.u_x = (du1 * y2 - du2 * y1) / det;
                m.u_y = (du2 * x1 - du1 * x2) / det;
                m.v_x = (dv1 * y2 - dv2 * y1) / det;
                m.v_y = (dv2 * x1 - dv1 * x2) / det;
                m.u0 = a.u - m.u_x * x0 - m.u_y * y0;
                m.v0 = a.v - m.v_x * x0 - m.v_y * y0;
                s.glyph = static_cast<int32_t>(part.glyphs.size());
                part.glyphs.push_back(m);
            }
            const unsigned any = outside[t[0]] | outside[t[1]] | outside[t[2]];
            if (outside[t[0]] & outside[t[1]] & outside[t[2]]) continue;  // wholly beyond one side
            if (!any) {
                for (int i = 0; i < 3; ++i) pieces[k][i] = raster::snap(tri[i].window);
                sizes[k] = 3;
            } else {
                ClipVertex polygon[raster::max_clipped_vertices];
                const int n = raster::clip_triangle(tri, any, polygon);
                for (int i = 0; i < n; ++i) pieces[k][i] = raster::snap(polygon[i].window);
                sizes[k] = n;
            }
            if (c.glyphs) add_fan(pieces[k], sizes[k]);
        }
        if (c.glyphs) continue;
        // One polygon where the two join into one strictly convex (they share out its centres
        // exactly), else each on its own where it is one.
        GridPoint whole[2 * raster::max_clipped_vertices];
        const int n = raster::joined(pieces[0], sizes[0], pieces[1], sizes[1], whole);
        if (n >= 3 && n <= raster::Polygon::max_corners && raster::strictly_convex(whole, n)) {
            add(whole, n);
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            if (sizes[k] >= 3 && sizes[k] <= raster::Polygon::max_corners && raster::strictly_convex(pieces[k], sizes[k]))
                add(pieces[k], sizes[k]);
            else
                add_fan(pieces[k], sizes[k]);
        }
    }
}

void CpuRenderer::draw_rows(int first_row, int last_row) {
    // Rows are GL's (y up); the picture keeps its top row first.
    const auto row_at = [this](int y) { return picture_.data() + static_cast<size_t>(picture_height - 1 - y) * picture_width; };
    size_t clear = 0;
    const auto clear_to = [&](uint32_t quad) {
        for (; clear < clears_.size() && clears_[clear].before_quad <= quad; ++clear)
            for (int y = first_row; y <= last_row; ++y) std::fill_n(row_at(y), picture_width, clears_[clear].word);
    };
    blend::SpanEnds ends[picture_height];
    for (const Part& part : parts_)
        for (size_t i = 0; i < part.reaches.size(); ++i) {
            const Reach& reach = part.reaches[i];
            clear_to(reach.quad);
            const int first = std::max(first_row, int(reach.first_row)), last = std::min(last_row, int(reach.last_row));
            if (first > last) continue;
            const Shape& s = part.shapes[i];
            s.polygon.rows(first, last, ends);
            if (s.glyph >= 0) {
                paint_glyph_spans(s, part.glyphs[size_t(s.glyph)], row_at(first), first, ends, last - first + 1);
                continue;
            }
            const blend::SpanKernels::Spans spans = s.kind == Paint::fill    ? kernels_->fill_rows
                                                    : s.kind == Paint::alpha ? kernels_->alpha_rows
                                                                             : kernels_->light_rows;
            spans(row_at(first), -picture_width, ends, last - first + 1, s.paint);
        }
    clear_to(UINT32_MAX);
}

void CpuRenderer::paint_glyph_spans(const Shape& s, const GlyphMap& m, uint16_t* row, int first_row,
                                    const blend::SpanEnds* ends, int rows) const {
    // Sampled at the pixel's centre, nearest texel; unset texels are transparent and leave the
    // pixel as it is in both blend modes.
    const blend::SpanKernels::Span span = s.kind == Paint::fill    ? kernels_->fill
                                          : s.kind == Paint::alpha ? kernels_->alpha
                                                                   : kernels_->light;
    for (int i = 0; i < rows; ++i, row -= picture_width) {
        const double cy = first_row + i + 0.5;
        for (int x = ends[i].begin; x < ends[i].end; ++x) {
            const double cx = x + 0.5;
            const int u = std::clamp(static_cast<int>(std::floor(m.u0 + m.u_x * cx + m.u_y * cy)), 0, FontAtlas::width - 1);
            const int v = std::clamp(static_cast<int>(std::floor(m.v0 + m.v_x * cx + m.v_y * cy)), 0, FontAtlas::height - 1);
            if (font_[static_cast<size_t>(v) * FontAtlas::width + u]) span(row, x, x + 1, s.paint);
        }
    }
}

}  // namespace lightshow
