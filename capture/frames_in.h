// Frames of any video, or of a folder of PNG pictures taken at 60 a second, decoded by ffmpeg
// into RGB rows at 60 frames a second (a video of another rate is resampled in time, as it is seen).
#pragma once

#include "capture/child_process.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lightshow {

struct PictureSize {
    int width = 0, height = 0;
};
// The size of a video's pictures, or of a folder's PNG frames, as ffprobe finds it; throws
// std::runtime_error when it finds none.
PictureSize picture_size(const std::string& path);

class FramesIn {
public:
    explicit FramesIn(const std::string& path);  // throws std::runtime_error when ffmpeg cannot read it
    FramesIn(const FramesIn&) = delete;
    FramesIn& operator=(const FramesIn&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The next frame into `rgb`; false at the end.
    bool next(std::vector<uint8_t>& rgb);
    // After the last frame: throws std::runtime_error when ffmpeg did not read the input to its end.
    void finish();

private:
    int width_ = 0, height_ = 0;
    std::optional<ChildProcess> ffmpeg_;  // started once the pictures' size is known
};

}  // namespace lightshow
