// The show's soundtrack, composed in code: 120 BPM in A minor, timed to the show's cues.
#pragma once

#include <cstddef>
#include <vector>

namespace lightshow::soundtrack {

inline constexpr size_t frames = 7181538;  // 162.85 s at 44.1 kHz
inline constexpr long sample_rate = 44100;

// Where a cue of the show clock falls in the track, in seconds. A pass whose clock reads z
// before its advance reaches the screen about z + 250 ms after playback starts; the sound is
// placed 30 ms earlier, the typical delay of an audio output.
inline constexpr double at(double zeit_ms) { return (zeit_ms + 250.0 - 30.0) / 1000.0; }

// The hits the picture lands on, as show-clock times.
inline constexpr double hits[] = {12000, 39000, 44900, 50900, 56900, 60000, 158700};

// The mastered track, interleaved stereo in [-1, 1].
std::vector<float> compose();

}  // namespace lightshow::soundtrack
