#include "capture/video_pipe.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace lightshow {

std::string shell_quoted(std::string_view s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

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

VideoPipe::VideoPipe(const std::string& path, int width, int height, const std::string& audio_wav) {
    const std::string command = "ffmpeg -loglevel error -nostdin -y -f rawvideo -pix_fmt rgb24 -s " +
                                std::to_string(width) + "x" + std::to_string(height) + " -r 60 -i - -i " +
                                shell_quoted(audio_wav) +
                                " -map 0:v -map 1:a -c:v libx264 -preset superfast -crf 18 -pix_fmt yuv420p"
                                " -c:a aac -b:a 256k -f mp4 " +
                                shell_quoted(path);
    std::signal(SIGPIPE, SIG_IGN);  // a failed ffmpeg shows as a write error, not a dead process
    pipe_ = popen(command.c_str(), "w");
    if (!pipe_) throw std::runtime_error("cannot start ffmpeg");
}

VideoPipe::~VideoPipe() {
    if (pipe_) pclose(pipe_);
}

void VideoPipe::write(const std::vector<uint8_t>& rgb) {
    if (std::fwrite(rgb.data(), 1, rgb.size(), pipe_) != rgb.size()) throw std::runtime_error("ffmpeg stopped taking frames");
}

void VideoPipe::finish() {
    const int status = pclose(pipe_);
    pipe_ = nullptr;
    if (status != 0) throw std::runtime_error("ffmpeg failed to write the video");
}

}  // namespace lightshow
