/*
 * Builds PNG and WAV files byte by byte and gives finished files their names. Headers are
 * assembled in memory by small helpers, big-endian for PNG and little-endian for WAV, before the
 * target is opened. write_whole and give_name do the naming: the first replaces an existing file,
 * the second refuses to.
 */
#include "capture/image_file.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <stdio.h>  // renameat2

namespace lightshow {

namespace {

// Lets unique_ptr close the file on every way out, exceptions included; it is not called for a
// null pointer, as after a failed fopen.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_for_writing(const std::string& path) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    return f;
}

void put(std::FILE* f, const void* data, size_t n, const std::string& path) {
    if (std::fwrite(data, 1, n, f) != n) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

// Highest byte first: 1024 becomes 00 00 04 00.
void be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the CRC covers the type and the data, hence `start`
// after the length. An empty IEND takes 12 bytes.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    be32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Lowest byte first: 44100 in 4 bytes becomes 44 AC 00 00.
void le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

void write_png(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, int effort) {
    std::vector<uint8_t> raw;  // each row: filter type 0, then its pixels
    raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<ptrdiff_t>(y) * width * 3,
                   rgb.begin() + static_cast<ptrdiff_t>(y + 1) * width * 3);
    }
    // Goes into compress2 as the room available and comes back as the size used, so `packed` is
    // cut to it afterwards.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), effort) != Z_OK)
        throw std::runtime_error("cannot compress " + path);
    packed.resize(packed_size);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    be32(header, static_cast<uint32_t>(width));
    be32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    File f = open_for_writing(path);
    put(f.get(), png.data(), png.size(), path);
}

void write_wav(const std::string& path, const Sound& sound, size_t first, size_t count) {
    // `first` is clipped before it is subtracted, or the unsigned difference could wrap. Of 100
    // frames, first 90 and count 50 give 10; first 120 gives a valid file without sound.
    first = std::min(first, sound.frames());
    count = std::min(count, sound.frames() - first);
    const size_t from = first * sound.channels;
    const auto bytes = static_cast<uint32_t>(count * sound.channels * sizeof(int16_t));
    std::vector<uint8_t> h;
    h.insert(h.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: the 44-byte header less 8, plus the samples.
    le(h, 36 + bytes, 4);
    h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le(h, 16, 4);
    le(h, 1, 2);  // PCM
    le(h, static_cast<uint32_t>(sound.channels), 2);
    le(h, static_cast<uint32_t>(sound.rate), 4);
    // Bytes a second, then bytes a frame: 44100 Hz stereo gives 176400 and 4.
    le(h, static_cast<uint32_t>(sound.rate * sound.channels * 2), 4);
    le(h, static_cast<uint32_t>(sound.channels * 2), 2);
    le(h, 16, 2);
    h.insert(h.end(), {'d', 'a', 't', 'a'});
    le(h, bytes, 4);
    File f = open_for_writing(path);
    put(f.get(), h.data(), h.size(), path);
    put(f.get(), sound.pcm.data() + from, bytes, path);  // little-endian hosts only, as the decoder gives
}

void write_whole(const std::string& path, const std::function<void(const std::string&)>& write) {
    // If `write` throws, the rename is not reached and an older file under `path` stays as it was.
    // The partial file lies in the same folder, so the rename stays within one file system.
    write(path + ".partial");
    std::filesystem::rename(path + ".partial", path);
}

void give_name(const std::string& partial, const std::string& path) {
    // RENAME_NOREPLACE makes the test and the rename one step, so a file that appears in between
    // is not overwritten. On failure `partial` is left in place.
    if (renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0)
        throw std::runtime_error(errno == EEXIST ? path + " appeared while it was written; the new one is not kept"
                                                 : "cannot name " + path + ": " + std::strerror(errno));
}

}  // namespace lightshow
