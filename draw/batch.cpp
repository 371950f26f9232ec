/*
 * Turns each rectangle, line and glyph into four vertices already turned, scaled and coloured by
 * the current state, so nothing about the transform is left for later. The setters only change
 * that state, and do so even while drawing() is false; the operations then add nothing. Vertices
 * and commands grow side by side: a command names its quads by position in the vertex list, so the
 * two are emptied together.
 */
#include "draw/batch.h"

#include "font8x16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lightshow {

uint8_t clamp_channel(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

uint8_t alpha_byte(double alpha) {
    if (!(alpha > 0)) return 0;  // also NaN
    // Truncates rather than rounds: 0.5 gives 127.5, stored as 127.
    return static_cast<uint8_t>(std::min(alpha, 1.0) * 255);
}

std::vector<uint8_t> FontAtlas::texels() {
    std::vector<uint8_t> t(width * height, 0);
    for (int g = 0; g < glyphs; ++g)
        for (int row = 0; row < cell_h; ++row)
            for (int col = 0; col < cell_w; ++col)
                if (kFont8x16[g][row] & (0x80 >> col)) t[row * width + g * cell_w + col] = 255;
    return t;
}

void Batch::start_frame() {
    vertices_.clear();
    commands_.clear();
}

void Batch::set_clear_colour(int r, int g, int b) { state_.clear_colour = {clamp_channel(r), clamp_channel(g), clamp_channel(b)}; }

void Batch::clear() {
    if (!drawing()) return;
    // first_quad marks where in the stream the clear falls. Being the last command, it also stops
    // later quads from joining a run begun before it.
    commands_.push_back({Command::Kind::clear, state_.blend, false, false, state_.clear_colour, static_cast<uint32_t>(quads()), 0});
}

void Batch::set_blend(Blend mode) { state_.blend = mode; }
void Batch::set_colour(int r, int g, int b) { state_.colour = {clamp_channel(r), clamp_channel(g), clamp_channel(b)}; }
void Batch::set_alpha(double alpha) { state_.alpha = alpha_byte(alpha); }

void Batch::set_rotation(double degrees) {
    if (degrees == state_.rotation) return;  // lines set 0 thousands of times a frame
    state_.rotation = degrees;
    const double rad = degrees * (std::numbers::pi / 180.0);
    state_.cos_r = std::cos(rad);
    state_.sin_r = std::sin(rad);
}

void Batch::set_scale(double sx, double sy) {
    state_.sx = sx;
    state_.sy = sy;
}

void Batch::set_line_width(double pixels) { state_.line_width = pixels; }

Batch::Point Batch::place(double x, double y, double u, double v) const {
    // Scales first, then turns the offset about (x, y). With y pointing down, 90 degrees takes
    // offset (1, 0) to (0, 1), which is clockwise on screen.
    const double su = u * state_.sx, sv = v * state_.sy;
    return {x + su * state_.cos_r - sv * state_.sin_r, y + su * state_.sin_r + sv * state_.cos_r};
}

void Batch::quad(const Point (&c)[4], bool glyph, float u0, float v0, float u1, float v1) {
    // At alpha 0 both blend modes leave the target exactly as it was.
    if (state_.alpha == 0) return;
    for (const Point& p : c)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    // Alpha blending at alpha 1 gives source x 1 + target x 0: the source itself, so the GPU need
    // not read the target. (Glyphs keep blending: their unset pixels are transparent.)
    const bool opaque = state_.blend == Blend::alpha && state_.alpha == 255 && !glyph;
    const Command* last = commands_.empty() ? nullptr : &commands_.back();
    // A run grows only while blend, glyph use and opacity all match. Colour and alpha sit in the
    // vertices, so changing them alone splits a run only where `opaque` changes.
    if (!last || last->kind != Command::Kind::draw || last->blend != state_.blend || last->glyphs != glyph ||
        last->opaque != opaque)
        commands_.push_back({Command::Kind::draw, state_.blend, glyph, opaque, {}, static_cast<uint32_t>(quads()), 0});
    ++commands_.back().quads;
    const Rgb k = state_.colour;
    const uint8_t a = state_.alpha;
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({static_cast<float>(c[i].x), static_cast<float>(c[i].y), us[i], vs[i], k.r, k.g, k.b, a});
}

void Batch::fill_rect(double x, double y, double w, double h) {
    if (!drawing()) return;
    quad({place(x, y, 0, 0), place(x, y, w, 0), place(x, y, w, h), place(x, y, 0, h)}, false);
}

void Batch::line(double x1, double y1, double x2, double y2) {
    if (!drawing()) return;
    // Turned and scaled about its start; then drawn between the centres of its end pixels,
    // one half pixel longer at each end so that both end pixels are covered.
    const Point end = place(x1, y1, x2 - x1, y2 - y1);
    // With width 1, (10, 20) to (13, 20) has centres 10.5 and 13.5; the half pixel added at each
    // end makes the quad span x 10 to 14 and y 20 to 21, four pixels.
    const Point a{x1 + 0.5, y1 + 0.5}, b{end.x + 0.5, end.y + 0.5};
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    const double half_w = state_.line_width / 2;
    Point along{0.5, 0}, across{0, 0};
    if (len > 0) {
        along = {dx / len * 0.5, dy / len * 0.5};
        across = {-dy / len * half_w, dx / len * half_w};
    } else {
        // There is no direction to divide by here, so a square stands in, at least one pixel wide.
        const double h = std::max(half_w, 0.5);  // a zero-length line is its one point
        along = {h, 0};
        across = {0, h};
    }
    quad({{a.x - along.x - across.x, a.y - along.y - across.y},
          {b.x + along.x - across.x, b.y + along.y - across.y},
          {b.x + along.x + across.x, b.y + along.y + across.y},
          {a.x - along.x + across.x, a.y - along.y + across.y}},
         false);
}

void Batch::text(std::string_view s, double x, double y) {
    if (!drawing()) return;
    // The pen moves in unscaled text units and goes through place(), so the whole string turns and
    // scales about (x, y).
    double pen = 0;
    for (const char ch : s) {
        // Through unsigned char, bytes above 127 cannot turn negative. Codes outside 32 to 127 are
        // skipped without moving the pen; a space moves it but adds no quad.
        const int code = static_cast<unsigned char>(ch);
        if (code < 32 || code > 127) continue;
        if (code != ' ') {
            const float u0 = static_cast<float>((code - 32) * FontAtlas::cell_w);
            quad({place(x, y, pen, 0), place(x, y, pen + 8, 0), place(x, y, pen + 8, 16), place(x, y, pen, 16)}, true,
                 u0, 0, u0 + FontAtlas::cell_w, FontAtlas::cell_h);
        }
        pen += 8;
    }
}

}  // namespace lightshow
