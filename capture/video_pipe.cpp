#include "capture/video_pipe.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace lightshow {

bool ffmpeg_installed() {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "";
    while (!dirs.empty()) {
        const size_t colon = std::min(dirs.find(':'), dirs.size());
        const std::string candidate = std::string(dirs.substr(0, colon)) + "/ffmpeg";
        if (!candidate.starts_with("/ffmpeg") && access(candidate.c_str(), X_OK) == 0) return true;
        dirs.remove_prefix(std::min(colon + 1, dirs.size()));
    }
    return false;
}

VideoPipe::VideoPipe(const std::string& path, int width, int height, const std::string& audio_wav)
    : ffmpeg_({"ffmpeg", "-loglevel", "error", "-nostdin", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
               std::to_string(width) + "x" + std::to_string(height), "-r", "60", "-i", "-", "-i", as_file_argument(audio_wav),
               "-map", "0:v", "-map", "1:a",
               // Converted with BT.709's matrix to limited range and tagged so, as players take HD video.
               "-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p", "-colorspace", "bt709",
               "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv", "-c:v", "libx264", "-preset",
               "superfast", "-crf", "18", "-c:a", "aac", "-b:a", "256k", "-f", "mp4", as_file_argument(path)},
              ChildProcess::Pipe::to_its_input) {
    std::signal(SIGPIPE, SIG_IGN);  // a failed ffmpeg shows as a write error, not a dead process
}

void VideoPipe::write(const std::vector<uint8_t>& rgb) {
    if (std::fwrite(rgb.data(), 1, rgb.size(), ffmpeg_.stream()) != rgb.size())
        throw std::runtime_error("ffmpeg stopped taking frames");
}

void VideoPipe::finish() {
    if (!ffmpeg_.finish()) throw std::runtime_error("ffmpeg failed to write the video");
}

}  // namespace lightshow
