#include "capture/frames_in.h"

#include "capture/video_pipe.h"

#include <array>
#include <filesystem>
#include <stdexcept>

namespace lightshow {

namespace {

// ffmpeg's input options for `path`: a folder is its PNG files in the order of their names.
std::string input_of(const std::string& path) {
    if (std::filesystem::is_directory(path)) return "-framerate 60 -pattern_type glob -i " + shell_quoted(path + "/*.png");
    if (!std::filesystem::exists(path)) throw std::runtime_error(path + " does not exist");
    return "-i " + shell_quoted(path);
}

}  // namespace

FramesIn::FramesIn(const std::string& path) {
    if (!ffmpeg_installed()) throw std::runtime_error("measuring a video needs ffmpeg, which is not installed");
    const std::string input = input_of(path);
    const std::string ask = "ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x " + input;
    std::FILE* probe = popen((ask + " 2>/dev/null").c_str(), "r");
    std::array<char, 64> size{};
    const bool got = probe && std::fgets(size.data(), size.size(), probe) &&
                     std::sscanf(size.data(), "%dx%d", &width_, &height_) == 2 && width_ > 0 && height_ > 0;
    if (probe) pclose(probe);
    if (!got) throw std::runtime_error("ffmpeg finds no pictures in " + path);
    pipe_ = popen(("ffmpeg -loglevel error -nostdin " + input + " -vf fps=60 -f rawvideo -pix_fmt rgb24 -").c_str(), "r");
    if (!pipe_) throw std::runtime_error("cannot start ffmpeg");
}

FramesIn::~FramesIn() {
    if (pipe_) pclose(pipe_);
}

void FramesIn::finish() {
    const int status = pclose(pipe_);
    pipe_ = nullptr;
    if (status != 0) throw std::runtime_error("ffmpeg could not read the input to its end");
}

bool FramesIn::next(std::vector<uint8_t>& rgb) {
    rgb.resize(static_cast<size_t>(width_) * height_ * 3);
    return std::fread(rgb.data(), 1, rgb.size(), pipe_) == rgb.size();
}

}  // namespace lightshow
