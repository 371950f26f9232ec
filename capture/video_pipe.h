// An MP4 encoder fed through a pipe: raw RGB frames at 60 per second into ffmpeg (H.264), with a
// WAV file as the sound track.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace lightshow {

bool ffmpeg_installed();
// Single-quoted for the shell, so that no path can run a command.
std::string shell_quoted(std::string_view s);

class VideoPipe {
public:
    // Writes to `path` (an MP4 whatever its name); throws std::runtime_error if ffmpeg cannot start.
    VideoPipe(const std::string& path, int width, int height, const std::string& audio_wav);
    ~VideoPipe();  // closes the pipe if finish() was not called
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    void write(const std::vector<uint8_t>& rgb);
    void finish();  // throws if ffmpeg failed

private:
    std::FILE* pipe_ = nullptr;
};

}  // namespace lightshow
