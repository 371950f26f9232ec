// A canvas that records every draw with the drawing state in force at its call, as the show set it.
#pragma once

#include "base/random.h"
#include "draw/canvas.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace lightshow {

struct Recorded {
    enum class Kind { clear, rect, line, text } kind;
    double a = 0, b = 0, c = 0, d = 0;  // rect: x y w h; line: x1 y1 x2 y2; text: x y
    std::string text;
    // state in force
    int r = 255, g = 255, bl = 255;
    double alpha = 1, rotation = 0, sx = 1, sy = 1, line_width = 1;
    Blend blend = Blend::alpha;
    int clear_r = 0, clear_g = 0, clear_b = 0;
};

class RecordingCanvas final : public Canvas {
public:
    std::vector<Recorded> ops;
    Recorded state;  // the state now in force (kind and coordinates unused)

    void set_clear_colour(int r, int g, int b) override {
        state.clear_r = r;
        state.clear_g = g;
        state.clear_b = b;
    }
    void clear() override { push(Recorded::Kind::clear, 0, 0, 0, 0); }
    void set_blend(Blend mode) override { state.blend = mode; }
    void set_colour(int r, int g, int b) override {
        state.r = r;
        state.g = g;
        state.bl = b;
    }
    void set_alpha(double alpha) override { state.alpha = alpha; }
    void set_rotation(double degrees) override { state.rotation = degrees; }
    void set_scale(double sx, double sy) override {
        state.sx = sx;
        state.sy = sy;
    }
    void set_line_width(double pixels) override { state.line_width = pixels; }
    void fill_rect(double x, double y, double w, double h) override { push(Recorded::Kind::rect, x, y, w, h); }
    void line(double x1, double y1, double x2, double y2) override { push(Recorded::Kind::line, x1, y1, x2, y2); }
    void text(std::string_view s, double x, double y) override {
        push(Recorded::Kind::text, x, y, 0, 0);
        ops.back().text = std::string(s);
    }

    size_t count(Recorded::Kind kind) const {
        size_t n = 0;
        for (const auto& op : ops) n += op.kind == kind;
        return n;
    }

private:
    void push(Recorded::Kind kind, double a, double b, double c, double d) {
        Recorded op = state;
        op.kind = kind;
        op.a = a;
        op.b = b;
        op.c = c;
        op.d = d;
        ops.push_back(std::move(op));
    }
};

// A random generator that plays back a script of U(n) results, then fails the test if asked for more.
class ScriptedRandom final : public Random {
public:
    ScriptedRandom(std::initializer_list<double> values = {}) : values_(values) {}
    void push(double v) { values_.push_back(v); }
    double U(double n) override {
        requests.push_back(n);
        if (values_.empty()) {
            ADD_FAILURE() << "unscripted random draw U(" << n << ")";
            return 0;
        }
        const double v = values_.front();
        values_.pop_front();
        return v;
    }
    std::vector<double> requests;  // the n of every draw, in order
    size_t left() const { return values_.size(); }

private:
    std::deque<double> values_;
};

}  // namespace lightshow
