// Measures a picture's flashes frame by frame, 60 frames a second, against the limits of
// flash_rules.h. Every pixel's transitions are followed on its own (a slow change counts once it
// adds up to a transition), and a pixel's transition counts where it is part of a flashing area:
// when the pixels that make a transition in the same frame, either way, cover at least a quarter
// of the screen together. So a whole screen that changes at once counts, and so does a moving
// high-contrast pattern that turns a quarter of the screen at a time, pixel by pixel; thin lines
// crossing the picture here and there do not.
// A second's count is the number of such flashes that at least a quarter of the screen's pixels
// make within one second: the most in any window of 60 frames whose middle lies in it.
#pragma once

#include "flashes/flash_rules.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lightshow::flashes {

struct Second {
    int second = 0;           // [second, second + 1) s from the first frame
    double flashes = 0;       // general flashes over a quarter of the screen, in its worst window
    double red_flashes = 0;
    double area = 0;          // the largest share of the screen that made more than three such flashes
    double red_area = 0;
    double worst_at_s = 0;    // when that worst window ended
    bool fails() const;
};

struct Report {
    int width = 0, height = 0;
    long first_frame = 0, frames = 0;
    std::vector<Second> seconds;

    std::vector<const Second*> failing() const;
    std::vector<const Second*> worst(size_t n) const;  // by flashes, then area
    std::string json(const std::string& source) const;
};

class Analyzer {
public:
    // `first_frame`: the frame's number in its clip, 60 a second, when the clip is measured from later on.
    Analyzer(int width, int height, long first_frame = 0);
    // The next frame: rows of RGB, 8 bits each, top row first.
    void add(const uint8_t* rgb);
    const Report& report() const { return report_; }

private:
    struct Pixel {
        Swing luminance, red;
        int8_t turn = 0, red_turn = 0;        // this frame's transition: +1 up, -1 down, 0 none
        uint64_t recent = 0, recent_red = 0;  // a bit per frame of the last second: a transition in a flashing area then
    };
    // Transitions each way in one frame, then the pixels by how many they made in the last second.
    struct Tally {
        uint32_t up = 0, down = 0, red_up = 0, red_down = 0;
        uint32_t general[frames_per_second + 1] = {}, red[frames_per_second + 1] = {};
    };
    void find_turns(const uint8_t* rgb, int first, int last, Tally& tally);
    void count_flashes(int first, int last, const Tally& frame, Tally& tally);

    std::vector<Pixel> pixels_;
    Report report_;
};

}  // namespace lightshow::flashes
