// A video encoder fed through a pipe: raw RGB frames at 60 per second into ffmpeg, with a WAV file
// as the sound track.
#pragma once

#include "capture/child_process.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lightshow {

bool ffmpeg_installed();

class VideoPipe {
public:
    enum class Kind {
        published,  // MP4: H.264 High in 4:2:0, BT.709 and tagged so, AAC; as video sites and players take it
        lossless,   // Matroska: FFV1 in RGB and FLAC, every pixel and sample as given
    };
    // Writes to `path` whatever its name; throws std::runtime_error if ffmpeg cannot start.
    VideoPipe(const std::string& path, int width, int height, const std::string& audio_wav, Kind kind);
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    void write(const std::vector<uint8_t>& rgb);  // throws, with ffmpeg's reason, if it failed
    void finish();                                // the same

private:
    [[noreturn]] void fail();
    ChildProcess ffmpeg_;
};

}  // namespace lightshow
