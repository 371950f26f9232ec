// Writing pictures and sound to files: PNG (8-bit RGB, zlib), WAV (16-bit PCM).
#pragma once

#include "sound/sound.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lightshow {

// Throws std::runtime_error when the file cannot be written.
// `effort` is zlib's level: 1 for many frames, 6 for a few stills.
void write_png(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, int effort = 6);
// Frames [first, first + count) of the sound, clipped to its end.
void write_wav(const std::string& path, const Sound& sound, size_t first, size_t count);

// Has `write` write the file under PATH.partial, then gives it its name: a file under PATH is
// always whole.
void write_whole(const std::string& path, const std::function<void(const std::string& partial)>& write);

// Renames `partial` to `path` unless something has that name: throws std::runtime_error then,
// leaving `path` as it is.
void give_name(const std::string& partial, const std::string& path);

}  // namespace lightshow
