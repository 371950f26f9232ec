// The gentle way to watch: a flash limiter that keeps the picture within the limits of
// flashes/flash_rules.h by every reading that decides the analyzer's verdict, and shows what it
// holds as the show softened.
//
// Deciding, on blocks of 4x4 pixels and groups of 4x4 blocks:
// - Each block's mean light, as shown, is followed by both of the rule's readings, and its
//   transitions counted as the analyzer counts them together: in a frame where a quarter of the
//   picture turns at once. A block makes up to five in any 60 frames by each reading, each
//   against its own budget as the analyzer counts each apart; then it is held, unless the blocks
//   over their budget stay under a fifth of the picture, too small an area to flash.
// - Each group (16x16 pixels, half a degree of the eye) counts all its own transitions, as the
//   analyzer's local readings do (each reading against its own budget too), so that flicker out
//   of step over an area (a grid sweeping over it, a dissolve) is held too: a group over its
//   budget holds its blocks while the groups whose last second as drawn holds more transitions
//   than their budget cover a quarter of the picture by one reading, counted at the analyzer's
//   own thresholds: while the analyzer's local readings would find the picture as drawn over it.
// - A held block settles, easing back to the drawn picture, over half a second (longer while its
//   group's drawn light still flickers over enough of the picture), its neighbours a little less
//   the further they are, so that a held area is held whole.
// Showing, pixel by pixel: where its block holds, a pixel shows the running mean of its drawn
// colour (a temporal low-pass at full resolution: flicker settles into its mean light, motion
// leaves a soft trail), mixed with the drawn pixel as the blocks' holds are interpolated between
// their centres, so that no edge marks where blocks meet. Every pixel is followed by the rule too:
// a held one that has made five transitions in the last second (by either reading: a pixel's
// state has room for one count) is kept short of another, and where its block or group is over
// its budget, short of any.
// A single cut stays a cut, and where nothing is held every pixel is shown as drawn.
//
// Passes on the GPU (OpenGL 3.3 or WebGL 2), the shaders in draw/shaders: one over every pixel,
// the others at a sixteenth of them and less, their state in textures. The pass over every pixel
// draws tiles of 64x64 pixels: where anything in a tile may hold, the whole of it; elsewhere
// without the held pixels' work, which there comes to nothing, so the picture is the same.
#pragma once

#include "flashes/flash_rules.h"

#include <initializer_list>

namespace lightshow {

class FlashLimiter {
public:
    static constexpr int block = 4;  // pixels across a block
    static constexpr int group = 4;  // blocks across a group
    // A held area eases back to the drawn picture over half a second from the last frame that held
    // it: holds start on the second that ends now, which the analyzer files under the second of its
    // middle, so that a longer hold would reach into a calm second after it.
    static constexpr float ease_frames = flashes::frames_per_second / 2.0f;

    FlashLimiter(int width, int height);  // needs a current GL context; sizes divisible by 64
    ~FlashLimiter();
    FlashLimiter(const FlashLimiter&) = delete;
    FlashLimiter& operator=(const FlashLimiter&) = delete;

    // The next frame is shown as drawn, and every block starts afresh from it.
    void restart() { fresh_ = true; }
    // Decides how the drawn picture (an RGB texture of the limiter's size) is shown, and shows it.
    void step(unsigned drawn_texture);
    // The picture as shown, an RGBA8 texture of the limiter's size, filtered linearly.
    unsigned shown_texture() const { return shown_; }

    struct Pass;  // one of its passes (flash_limiter.cpp)

private:
    // Draws `pass` into `target`, of `width` x `height`, its inputs bound in the order it names them.
    void run(const Pass& pass, unsigned target, int width, int height, std::initializer_list<unsigned> inputs) const;

    int width_, height_, across_, down_;  // pixels, blocks
    unsigned programs_[7] = {}, vao_ = 0, linear_codes_ = 0, linear_565_ = 0;
    // Two sets of state, the last frame's read while the next is written: each pixel's colour shown
    // and running mean (flash_show.glsl); each block's mean and counts (flash_blocks.glsl); each
    // group's state as shown and as drawn (flash_group.glsl).
    unsigned pixels_[2] = {}, blocks_[2][2] = {}, groups_[2] = {}, drawn_groups_[2] = {};
    // Within a frame: the blocks' drawn colours, flags and light as shown last; their flags' shares
    // in 16x16 areas and in all; the groups' flags and their share; how the blocks are shown; the
    // picture shown.
    unsigned drawn_colour_ = 0, drawn_turning_ = 0, shown_light_ = 0, area_turning_ = 0, all_turning_ = 0, group_over_ = 0,
             groups_over_ = 0, look_ = 0, shown_ = 0, tiles_ = 0;
    unsigned show_targets_[2] = {}, block_targets_[2] = {}, group_targets_[2] = {}, read_target_ = 0, area_target_ = 0,
             all_target_ = 0, groups_target_ = 0, tiles_target_ = 0;
    int current_ = 0;
    bool fresh_ = true;
};

}  // namespace lightshow
