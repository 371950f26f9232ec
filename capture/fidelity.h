// How closely a written video keeps the show's picture: a frame decoded as a player decodes it,
// read at the centre of each picture pixel, against the picture as drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lightshow {

struct Fidelity {
    double psnr_db;      // over every picture pixel and channel; infinite when exact
    int flat_worst;      // the largest channel error where the picture is flat (one colour 5x5 around)
    double flat_mean;    // the mean channel error there
    long flat_pixels;
};

// `frame` is `width` x `height` RGB holding the `picture` (as drawn) where the window pass places it.
Fidelity compare_at_pixel_centres(const std::vector<uint8_t>& picture, const std::vector<uint8_t>& frame, int width,
                                  int height);

// The frame of `video` on screen `seconds` after its start, decoded by ffmpeg into RGB as its tags
// say (matrix and range); throws std::runtime_error when there is none.
std::vector<uint8_t> decoded_frame(const std::string& video, double seconds, int width, int height);

// `frame` converted as the MP4 is (BT.709, limited range) to `yuv_format` and back, as a player
// would: the most that a lossless encode in that format keeps ("yuv420p" as the MP4, "yuv444p").
std::vector<uint8_t> through_yuv(const std::vector<uint8_t>& frame, int width, int height, const std::string& yuv_format);

// The video's sound decoded as 16-bit stereo at `rate`.
std::vector<int16_t> decoded_sound(const std::string& video, long rate);

}  // namespace lightshow
