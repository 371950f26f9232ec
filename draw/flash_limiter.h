// The gentle way to watch: a per-pixel flash limiter between the drawn picture and the one shown.
// Each pixel follows the drawn picture at once, except that it makes no more than six transitions
// (three flashes, flashes/flash_rules.h) in any 60 frames: a transition beyond that is held short
// of the change that would make it, until a second has passed since the oldest of the six. So a
// single cut stays a cut, motion stays motion, and seconds that were safe pass unchanged.
// One full-screen pass on the GPU (OpenGL 3.3 or WebGL 2), its state in textures.
#pragma once

namespace lightshow {

class FlashLimiter {
public:
    FlashLimiter(int width, int height);  // needs a current GL context
    ~FlashLimiter();
    FlashLimiter(const FlashLimiter&) = delete;
    FlashLimiter& operator=(const FlashLimiter&) = delete;

    // The next frame is shown as drawn, and every pixel starts afresh from it.
    void restart() { fresh_ = true; }
    // Limits the drawn picture (an RGB texture of the limiter's size) into the next shown one.
    void step(unsigned drawn_texture);
    unsigned shown_texture() const { return textures_[current_][0]; }
    unsigned shown_framebuffer() const { return framebuffers_[current_]; }

private:
    int width_, height_;
    unsigned program_ = 0, vao_ = 0;
    // Two sets, the last frame's read while the next is written: the shown picture (and the
    // direction of each pixel's last transition), the ages of its last four transitions, and the
    // ages of the two before with the luminance of its last extreme.
    unsigned textures_[2][3] = {}, framebuffers_[2] = {};
    int current_ = 0;
    bool fresh_ = true;
};

}  // namespace lightshow
