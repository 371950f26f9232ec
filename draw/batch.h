// Turns drawing operations into one stream of pre-transformed quads plus an ordered list of
// commands (clears and runs of equal blend mode), ready for a single upload per frame.
// Plain code: no GL here, so it is tested directly.
#pragma once

#include "draw/canvas.h"
#include "draw/draw_state.h"

#include <cstdint>
#include <vector>

namespace lightshow {

struct Vertex {
    float x, y;  // target pixels, origin top-left
    float u, v;  // font atlas texels
    uint8_t r, g, b, a;
};

struct Command {
    enum class Kind : uint8_t { clear, draw } kind;
    Blend blend;
    bool glyphs;  // quads sample the font; plain ones are filled solid, which is cheaper
    bool opaque;  // alpha blending at full alpha: the same pixels without reading the target
    Rgb clear_colour;
    uint32_t first_quad, quads;
};

// The font atlas: the glyph of code c at texel column (c - 32) * 8, rows 0..15.
struct FontAtlas {
    static constexpr int glyphs = 96, cell_w = 8, cell_h = 16;
    static constexpr int width = glyphs * cell_w, height = cell_h;
    static std::vector<uint8_t> texels();  // width * height, 0 or 255
};

class Batch final : public Canvas {
public:
    void set_clear_colour(int r, int g, int b) override;
    void clear() override;
    void set_blend(Blend mode) override;
    void set_colour(int r, int g, int b) override;
    void set_alpha(double alpha) override;
    void set_rotation(double degrees) override;
    void set_scale(double sx, double sy) override;
    void set_line_width(double pixels) override;
    void fill_rect(double x, double y, double w, double h) override;
    void line(double x1, double y1, double x2, double y2) override;
    void text(std::string_view s, double x, double y) override;
    void start_frame() override;

    const DrawState& state() const { return state_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Command>& commands() const { return commands_; }
    size_t quads() const { return vertices_.size() / 4; }

private:
    struct Point {
        double x, y;
    };
    // Appends one quad (corners in order) with the current colour; drops it if any corner is not finite.
    void quad(const Point (&corners)[4], bool glyph, float u0 = 0, float v0 = 0, float u1 = 0, float v1 = 0);
    Point place(double x, double y, double u, double v) const;

    DrawState state_;
    std::vector<Vertex> vertices_;
    std::vector<Command> commands_;
};

}  // namespace lightshow
