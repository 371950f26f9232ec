// The gentle way to watch: a flash limiter that keeps the picture within the limits of
// flash_rules.h by every reading that decides the analyzer's verdict, and shows what it holds as
// the show softened. It follows the same rule as the analyzer (flash_rules.h's Swing and Run), on
// the show's 16-bit picture (RGB565 words, top row first), before the picture is shown anywhere.
//
// Deciding, on blocks of 4x4 pixels and groups of 4x4 blocks (limiter_settings.h):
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
// - The picture's own transitions (frames in which a quarter of its blocks or groups turn,
//   whichever way each goes) are counted over the last second by each reading: a frame that would
//   be one more than five is held whole, every block.
// Showing, pixel by pixel: where its block holds, a pixel shows the running mean of its drawn
// colour (a temporal low-pass at full resolution: flicker settles into its mean light, motion
// leaves a soft trail), mixed with the drawn pixel as the blocks' holds are interpolated between
// their centres, so that no edge marks where blocks meet. Every pixel is followed by the rule too:
// a held one that has made five transitions in the last second is kept short of another, and
// where its block or group is over its budget, short of any.
// A single cut stays a cut, and where nothing is held every pixel is shown as drawn. It counts in
// the frames it is given: where presents are skipped under load, the frames the viewer sees.
#pragma once

#include "flashes/flash_rules.h"
#include "flashes/work_pool.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lightshow::flashes {

// How the picture's RGB565 words read as 8-bit channels, by each channel's code: the drawing's
// own rule, given by the floor that draws.
struct WordChannels {
    uint8_t red[32], green[64], blue[32];
};

class FlashLimiter {
public:
    // `width` and `height` whole tiles (limiter_settings.h); its bands shared among `threads`.
    FlashLimiter(int width, int height, const WordChannels& channels, size_t threads = 1);
    // Its bands on `pool`'s threads, which the caller shares with its other work on the frame.
    FlashLimiter(int width, int height, const WordChannels& channels, WorkPool& pool);
    ~FlashLimiter();
    FlashLimiter(const FlashLimiter&) = delete;
    FlashLimiter& operator=(const FlashLimiter&) = delete;

    // The next frame is shown as drawn, and every block starts afresh from it.
    void restart() { fresh_ = true; }
    // How many lanes wide the passes over the pixels run: the widest the CPU runs unless told
    // otherwise (the tests hold every width to the same pictures).
    static std::vector<int> runnable_lane_widths();
    void use_lane_width(int lanes);
    // The drawn picture's next frame as shown: `width` * `height` words, top row first.
    const std::vector<uint16_t>& limit(const uint16_t* drawn);

    struct Thresholds {  // of a transition: the change it makes at least, the level its darker side is below
        float change, darker;
    };
    struct Rule;   // both of the rule's readings over one series of light
    struct Ages;   // frames since the last counted transitions
    struct Counts;  // each reading's ages
    struct Blocks;  // every block's state
    struct Group;  // a group's state
    struct Colours;
    // Where each column and row of pixels samples the blocks' looks: two neighbouring blocks
    // (clamped to the edge) and the second's weight.
    struct Tap {
        int first, second;
        float weight;
    };
    struct Pixels;       // what the passes over the pixels work on
    struct PixelPasses;  // those passes

private:
    void read_blocks(const uint16_t* drawn, size_t first_row, size_t last_row);
    void read_groups(size_t first_row, size_t last_row);
    void decide_blocks(size_t first_row, size_t last_row);
    void look_along(size_t by);
    void mark_tiles();
    void show_rows(const uint16_t* drawn, int first_row, int last_row);
    Pixels pixels(const uint16_t* drawn);

    int width_, height_, across_, down_, groups_across_, groups_down_;
    FlashLimiter(int width, int height, const WordChannels& channels, std::unique_ptr<WorkPool> own, WorkPool* shared);

    std::unique_ptr<WorkPool> own_pool_;
    WorkPool* pool_;
    const PixelPasses* pixel_passes_;
    std::unique_ptr<Colours> colours_;
    // Each pixel, in rows of plain memory for the vector code (16.5 bytes a pixel): its running mean
    // of the drawn colour (linear, 16 bits a channel); its rule on the light shown, 16 bits each of
    // the turning point's extreme, the run's start and the light shown last, and a byte of flags
    // (pixel_flags in the source) with the directions, whether the run has counted and the next
    // place in the ring of the frames of its last transitions (`budget` a pixel, the oldest next),
    // which is read and written only where it turns or holds.
    std::vector<uint16_t> mean_[3], extreme_, from_, last_;
    std::vector<uint8_t> pixel_flags_;
    std::vector<int32_t> pixel_turns_;
    std::unique_ptr<Blocks> blocks_;
    std::vector<float> settle_;  // each block's frames left to hold as last decided, which its neighbours follow
    // This frame, each block's: drawn colour (three), light as shown last, transitions by each
    // reading; flags (bit 0: would turn, bit 1: over or lately over its budget, bits 2 and 3: its
    // light as shown last turned, by each reading); its look (how
    // much holds; held now).
    std::vector<float> drawn_colour_, shown_light_;
    std::vector<uint8_t> turns_, flags_;
    std::vector<float> hold_, held_;
    std::vector<float> hold_rows_, held_rows_;  // the looks along each row of blocks, at every column of pixels
    std::vector<Group> groups_, drawn_groups_;
    // Bit 0: over as shown, 1 and 2: over as drawn by each reading, 3: flickers, 4 and 5: its light as
    // shown last turned by each reading, 6 and 7: it would turn now by each.
    std::vector<uint8_t> group_flags_;
    std::vector<uint8_t> tiles_;        // 1 where anything in the tile may hold
    std::vector<Tap> column_taps_, row_taps_;
    float turning_share_ = 0, excess_share_ = 0, groups_over_share_ = 0;
    // The last second's frames (the latest lowest) in which the picture as shown made a transition
    // (a frame where enough of its blocks or groups turned), by each reading; whether this frame
    // would go over the budget.
    uint64_t picture_turns_[2] = {};
    bool picture_held_ = false;
    std::vector<uint16_t> shown_;
    long frame_ = 0;
    bool fresh_ = true;
};

}  // namespace lightshow::flashes
