// The gentle way to watch: a flash limiter that decides on blocks of 4x4 pixels, where the eye's
// periphery sees flashes, and whose decision the window pass applies smoothly over each area.
// Each block's mean light is followed by both of the analyzer's readings (flashes/flash_rules.h),
// and four of its pixels, one in each row and column, tell flicker finer than a block; the two
// are counted apart, as the analyzer counts its readings: a transition counts in a frame where a
// quarter of the picture turns at once. A block makes up to five counted transitions by each in
// any 60 frames, keeping room for the change to its held colour; one more is held short of the
// change that would make it, unless the blocks over their budget stay under a fifth of the
// picture, too small an area to flash. Once held, a block settles for a second (longer while its
// pixels flicker over enough of the picture to count) into the running mean of its drawn colour.
// Where a block is held or settling, the window pass shows the blocks' colours, interpolated, in
// place of the drawn pixels, fading back to them within half a block around: neighbouring pixels
// are held and let go together.
// A single cut stays a cut, motion stays motion.
// Small passes on the GPU (OpenGL 3.3 or WebGL 2), at a sixteenth of the picture's pixels and
// less, their state in textures.
#pragma once

namespace lightshow {

class FlashLimiter {
public:
    static constexpr int block = 4;  // pixels across a block

    FlashLimiter(int width, int height);  // needs a current GL context; sizes divisible by 64
    ~FlashLimiter();
    FlashLimiter(const FlashLimiter&) = delete;
    FlashLimiter& operator=(const FlashLimiter&) = delete;

    // The next frame is shown as drawn, and every block starts afresh from it.
    void restart() { fresh_ = true; }
    // Decides the blocks of the next frame from the drawn picture (an RGB texture of the
    // limiter's size).
    void step(unsigned drawn_texture);
    // The blocks as shown, one texel each, to be sampled linearly over the picture: rgb the
    // block's colour, a 1 where it replaces the drawn pixels (the window pass takes four times the
    // interpolated value, so that a held block is replaced whole and the drawn pixels return
    // within half a block around it).
    unsigned blocks_texture() const { return state_[current_][0]; }

private:
    void draw(unsigned framebuffer, unsigned program, int width, int height) const;

    int across_, down_;  // blocks
    unsigned read_ = 0, share_ = 0, decide_ = 0, vao_ = 0;
    // The drawn blocks' colours and whether each would make a transition; the share of the
    // blocks that would, in 16x16 groups and in all.
    unsigned drawn_colour_ = 0, drawn_turning_ = 0, blocks_turning_ = 0, all_turning_ = 0;
    // Two sets of state, the last frame's read while the next is written: the blocks' colours
    // shown (and whether held), the running means of their drawn colours (and the luminance
    // shown), the rest packed, and the ages of their pixels' last transitions.
    unsigned state_[2][4] = {};
    // The drawn blocks', the 16x16 groups', all the blocks', and each set of state's.
    unsigned framebuffers_[5] = {};
    int current_ = 0;
    bool fresh_ = true;
};

}  // namespace lightshow
