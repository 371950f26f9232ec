/*
 * Asks ffprobe for the size of the pictures, then starts ffmpeg to decode them into one raw RGB
 * stream that is read frame by frame. The size must come first, because the raw stream has no
 * headers and next() divides it by byte count alone. Call next() until it returns false and then
 * finish(), which tells a true end from a failed decode.
 */
#include "capture/frames_in.h"

#include "capture/video_pipe.h"
#include "flashes/flash_rules.h"

#include <array>
#include <filesystem>
#include <stdexcept>

namespace lightshow {

namespace {

// ffmpeg's input options for `path`: a folder is its PNG files in the order of their names.
std::vector<std::string> input_of(const std::string& path) {
    // PNG files carry no timing, and without -framerate ffmpeg would take them at 25 a second. It
    // expands the pattern itself, in the order of the names, so numbers need leading zeros: 10.png
    // sorts before 9.png.
    if (std::filesystem::is_directory(path))
        return {"-framerate", std::to_string(flashes::frames_per_second), "-pattern_type", "glob", "-i",
                as_file_argument(path + "/*.png")};
    if (!std::filesystem::exists(path)) throw std::runtime_error(path + " does not exist");
    return {"-i", as_file_argument(path)};
}

// `program` with its options before the input, the input's, and those after.
std::vector<std::string> command(std::vector<std::string> program, const std::vector<std::string>& input,
                                 const std::vector<std::string>& after) {
    // ffmpeg applies options to the file named after them, so the input's must precede its -i and
    // the output's must follow it.
    program.insert(program.end(), input.begin(), input.end());
    program.insert(program.end(), after.begin(), after.end());
    return program;
}

}  // namespace

PictureSize picture_size(const std::string& path) {
    ChildProcess probe(command({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                                "-of", "csv=p=0:s=x"},
                               input_of(path), {}),
                       ChildProcess::Pipe::from_its_output, ChildProcess::Errors::hidden);
    std::array<char, 64> line{};
    PictureSize size;
    // The chosen separator makes ffprobe print a line such as 1920x1080. A file with sound only
    // prints no such line, so `got` stays false and the error below is thrown.
    const bool got = std::fgets(line.data(), line.size(), probe.stream()) &&
                     std::sscanf(line.data(), "%dx%d", &size.width, &size.height) == 2 && size.width > 0 && size.height > 0;
    if (!probe.finish() || !got) throw std::runtime_error("ffmpeg finds no pictures in " + path);
    return size;
}

FramesIn::FramesIn(const std::string& path) {
    if (!ffmpeg_installed()) throw std::runtime_error("measuring a video needs ffmpeg, which is not installed");
    const PictureSize size = picture_size(path);
    width_ = size.width, height_ = size.height;
    // The fps filter repeats or drops frames to reach the rate: a video at 30 a second gives each
    // picture twice.
    ffmpeg_.emplace(command({"ffmpeg", "-loglevel", "error", "-nostdin"}, input_of(path),
                            {"-vf", "fps=" + std::to_string(flashes::frames_per_second), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}),
                    ChildProcess::Pipe::from_its_output);
}

void FramesIn::finish() {
    // Closes the pipe as well, so calling it before next() has returned false could make ffmpeg
    // fail on output it still has to write.
    if (!ffmpeg_->finish()) throw std::runtime_error("ffmpeg could not read the input to its end");
}

bool FramesIn::next(std::vector<uint8_t>& rgb) {
    // The resize costs nothing when the caller passes the same vector again. An incomplete last
    // frame counts as the end, and `rgb` then holds no usable picture.
    rgb.resize(static_cast<size_t>(width_) * height_ * 3);
    return std::fread(rgb.data(), 1, rgb.size(), ffmpeg_->stream()) == rgb.size();
}

}  // namespace lightshow
