// The show clock: a 32-bit float of milliseconds, advanced once per pass with the sum rounded to 32 bits.
#pragma once

inline constexpr float zeit_step = 16.6666f;
inline constexpr float zeit_end = 170000.0f;

inline float advanced(float zeit) { return static_cast<float>(static_cast<double>(zeit) + zeit_step); }

// The show ends after the first pass whose clock is past the end; exactly 170000 is not.
inline bool past_end(float zeit) { return zeit > zeit_end; }
