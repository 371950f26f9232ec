// The show's 2D drawing interface: one global drawing state and the operations that use it.
// Every operation draws with the values in force at its call; nothing saves or restores them.
#pragma once

#include <string_view>

namespace lightshow {

enum class Blend : int {
    alpha = 3,  // source * alpha + destination * (1 - alpha)
    light = 4,  // source * alpha + destination
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void set_clear_colour(int r, int g, int b) = 0;
    virtual void clear() = 0;  // whole 1024x768 target; colour, alpha and blend play no part
    virtual void set_blend(Blend mode) = 0;
    virtual void set_colour(int r, int g, int b) = 0;  // each clamped to 0..255
    virtual void set_alpha(double alpha) = 0;          // clamped to 0..1
    virtual void set_rotation(double degrees) = 0;     // positive turns clockwise on screen
    virtual void set_scale(double sx, double sy) = 0;
    virtual void set_line_width(double pixels) = 0;

    virtual void fill_rect(double x, double y, double w, double h) = 0;
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    virtual void text(std::string_view s, double x, double y) = 0;

    // A new frame begins: what was drawn before is forgotten, the drawing state is kept.
    virtual void start_frame() {}

    // Whether the frame being drawn is to be seen. One passed over on the way to a later moment
    // is not: its calls keep the drawing state and leave no geometry, and the show's objects may
    // skip working out what only the picture needs.
    bool drawing() const { return drawing_; }
    void set_drawing(bool on) { drawing_ = on; }

private:
    bool drawing_ = true;
};

}  // namespace lightshow
