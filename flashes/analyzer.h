// Measures a picture's flashes frame by frame, 60 frames a second, against the limits of
// flash_rules.h, in several readings at once; a second fails when any deciding reading finds it
// over.
// A reading follows the light of every single pixel, or the mean light of every square block of
// them (4, 8, 16 and 64 pixels wide: the eye's periphery, where photosensitive responses start, sees
// an area's mean, not its pixels), and finds each one's transitions by its turning points
// (flash_rules.h's Swing) or, more strictly, as runs of change in one direction (Run). It counts
// them in one of three ways:
// - together: a transition counts where it is part of a flashing area, when the pixels or blocks
//   that make one in the same frame, either way, cover at least a quarter of the screen. A whole
//   screen that changes at once counts, and so does a moving high-contrast pattern that turns a
//   quarter of the screen at a time; thin lines crossing the picture here and there do not.
// - place by place ("local"): every pixel or block counts all its own transitions, so that an
//   area whose parts flicker out of step (a grid sweeping over it, a dissolve) counts as it
//   flashes, though no single frame turns a quarter of the screen. These decide at blocks of 16
//   pixels and more, half a degree of the eye at a usual distance, as the periphery sees them.
// - as the picture's: a frame in which a quarter of the blocks complete a transition, whichever
//   way each goes, is a transition of the picture, so that bursts where different blocks turn out
//   of step in each frame count, though no block by itself turns too often. These decide at blocks
//   of 8 and 16 pixels.
// Single pixels are reported, not deciding: a fine balanced pattern whose elements are under 0.1
// degree (about 3 pixels here: white noise, a fine checkerboard) is exempt from the limit, and
// over a 4x4 block, just above that size, its mean light hardly moves.
// A second's count is the number of flashes (two transitions each) that at least a quarter of the
// screen makes within one second (or the picture makes, counted as the picture's): the most in any
// window of 60 frames whose middle lies in it.
#pragma once

#include "flashes/flash_rules.h"

#include "flashes/work_pool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lightshow::flashes {

// How a reading counts its transitions: in frames where a quarter of the screen turns, place by
// place, or as the picture's.
enum class Count : uint8_t { together, local, picture };
inline constexpr int counts = 3;

struct Reading {
    int block;    // the width of the square blocks read; 1: single pixels
    Count count;
    bool runs;    // transitions found as runs of change in one direction
    // Whether its verdict counts; the others are reported beside.
    constexpr bool deciding() const {
        return count == Count::picture ? block >= finest_picture && block <= finest_local
                                       : block >= (count == Count::local ? finest_local : finest);
    }
    static constexpr int finest = 4;          // over 0.1 degree: finer patterns are exempt
    static constexpr int finest_picture = 8;  // the picture's transitions: blocks of 8 and 16
    static constexpr int finest_local = 16;   // half a degree
};
// Each block size gives six: together, local and the picture's, each by turning points and by runs.
inline constexpr int block_sizes[] = {1, 4, 8, 16, 64};
inline constexpr size_t per_block_size = 2 * counts;
inline constexpr std::array<Reading, std::size(block_sizes) * per_block_size> readings = [] {
    std::array<Reading, std::size(block_sizes) * per_block_size> all{};
    for (size_t i = 0; i < all.size(); ++i) all[i] = {block_sizes[i / per_block_size], Count((i / 2) % counts), i % 2 == 1};
    return all;
}();
// "pixels", "4x4", "8x8", "16x16" or "64x64", followed by " local" or " picture", and " runs",
// where they apply.
std::string name_of(const Reading& r);

struct Measure {
    double flashes = 0;  // general flashes over a quarter of the screen, in the second's worst window
    double red_flashes = 0;
    double area = 0;  // the largest share of the screen that made more than three such flashes
    double red_area = 0;
    bool fails() const { return flashes > max_transitions / 2.0 || red_flashes > max_transitions / 2.0; }
    void take_worst(const Measure& m);
};

struct Second : Measure {  // the worst of the deciding readings
    int second = 0;         // [second, second + 1) s from the first frame
    double worst_at_s = 0;  // when its worst window ended
    std::array<Measure, readings.size()> by_reading{};
};

struct Report {
    int width = 0, height = 0;
    long first_frame = 0, frames = 0;
    std::vector<Second> seconds;

    std::vector<const Second*> failing() const;                // by the deciding readings
    std::vector<const Second*> failing(size_t reading) const;  // by one reading, deciding or not
    std::vector<const Second*> worst(size_t n) const;  // by flashes, then area
    std::string json(const std::string& source) const;
};

class Analyzer {
public:
    // `first_frame`: the frame's number in its clip, 60 a second, when the clip is measured from later on.
    Analyzer(int width, int height, long first_frame = 0);
    ~Analyzer();
    Analyzer(const Analyzer&) = delete;
    Analyzer& operator=(const Analyzer&) = delete;
    // The next frame: rows of RGB, 8 bits each, top row first.
    void add(const uint8_t* rgb);
    const Report& report() const { return report_; }

private:
    class Plane;  // the pixels or the blocks of one size, followed both ways
    struct Blocks {
        int block, across, down;
        std::vector<float> sum;    // linear R, G, B summed over each block
        std::vector<float> count;  // pixels in each block (fewer along a picture's edges)
        std::vector<float> light, red;
    };
    void read_pixels(const uint8_t* rgb);
    void read_blocks();

    Report report_;
    WorkPool pool_;
    std::vector<float> light_, red_;  // of each pixel, this frame
    std::vector<Blocks> blocks_;      // 4x4, 8x8, 16x16, 64x64
    std::vector<std::unique_ptr<Plane>> planes_;  // pixels, then each block size
};

}  // namespace lightshow::flashes
