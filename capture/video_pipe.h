// An MP4 encoder fed through a pipe: raw RGB frames at 60 per second into ffmpeg (H.264), with a
// WAV file as the sound track.
#pragma once

#include "capture/child_process.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lightshow {

bool ffmpeg_installed();

class VideoPipe {
public:
    // Writes to `path` (an MP4 whatever its name); throws std::runtime_error if ffmpeg cannot start.
    VideoPipe(const std::string& path, int width, int height, const std::string& audio_wav);
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    void write(const std::vector<uint8_t>& rgb);
    void finish();  // throws if ffmpeg failed

private:
    ChildProcess ffmpeg_;
};

}  // namespace lightshow
