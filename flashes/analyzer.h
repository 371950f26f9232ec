// Measures a picture's flashes frame by frame, 60 frames a second, against the limits of
// flash_rules.h, in several readings at once; a second fails when any of them finds it over.
// A reading follows the light of every single pixel, or the mean light of every square block of
// them (4, 16 and 64 pixels wide: the eye's periphery, where photosensitive responses start, sees
// an area's mean, not its pixels), and finds each one's transitions by its turning points
// (flash_rules.h's Swing) or, more strictly, as runs of change in one direction (Run).
// A transition counts where it is part of a flashing area: when the pixels or blocks that make a
// transition in the same frame, either way, cover at least a quarter of the screen together. So
// a whole screen that changes at once counts, and so does a moving high-contrast pattern that
// turns a quarter of the screen at a time; thin lines crossing the picture here and there do not.
// A second's count is the number of such flashes that at least a quarter of the screen makes
// within one second: the most in any window of 60 frames whose middle lies in it.
#pragma once

#include "flashes/flash_rules.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lightshow::flashes {

struct Reading {
    int block;  // the width of the square blocks read; 1: single pixels
    bool runs;  // transitions counted as runs of change in one direction
};
inline constexpr std::array<Reading, 8> readings{
    {{1, false}, {1, true}, {4, false}, {4, true}, {16, false}, {16, true}, {64, false}, {64, true}}};
// "pixels", "4x4", "16x16" or "64x64", each followed by " runs" for the stricter count.
std::string name_of(const Reading& r);

struct Measure {
    double flashes = 0;  // general flashes over a quarter of the screen, in the second's worst window
    double red_flashes = 0;
    double area = 0;  // the largest share of the screen that made more than three such flashes
    double red_area = 0;
    bool fails() const { return flashes > max_transitions / 2.0 || red_flashes > max_transitions / 2.0; }
    void take_worst(const Measure& m);
};

struct Second : Measure {  // the worst of every reading
    int second = 0;         // [second, second + 1) s from the first frame
    double worst_at_s = 0;  // when its worst window ended
    std::array<Measure, readings.size()> by_reading{};
};

struct Report {
    int width = 0, height = 0;
    long first_frame = 0, frames = 0;
    std::vector<Second> seconds;

    std::vector<const Second*> failing() const;
    std::vector<const Second*> failing(size_t reading) const;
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
    std::vector<float> light_, red_;  // of each pixel, this frame
    std::vector<Blocks> blocks_;      // 4x4, 16x16, 64x64
    std::vector<std::unique_ptr<Plane>> planes_;  // pixels, then each block size
};

}  // namespace lightshow::flashes
