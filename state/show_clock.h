// The show clock: a 32-bit float of milliseconds, advanced once per pass with the sum rounded to
// 32 bits; and the frames that carry the passes to the screen.
#pragma once

#include "flashes/flash_rules.h"

namespace lightshow {

inline constexpr float zeit_start = -200.0f;
inline constexpr float zeit_step = 16.6666f;
inline constexpr float zeit_end = 170000.0f;

constexpr float advanced(float zeit) { return static_cast<float>(static_cast<double>(zeit) + zeit_step); }

// The show ends after the first pass whose clock is past the end; exactly 170000 is not.
constexpr bool past_end(float zeit) { return zeit > zeit_end; }

// Passes in a whole show, counted on the clock itself.
constexpr long passes_in_show() {
    long n = 0;
    for (float z = zeit_start; !past_end(z); z = advanced(z)) ++n;
    return n;
}

// Frames: 0 and 1 are the two white flashes, frame f >= 2 shows pass f - 1. Frame f is due on
// screen f/60 s after the music starts (60: `flashes::frames_per_second`).
inline constexpr long last_frame = passes_in_show() + 1;
inline constexpr double frame_ms = 1000.0 / flashes::frames_per_second;
constexpr double due_ms(long frame) { return double(frame) * 1000.0 / flashes::frames_per_second; }
// When the show's last frame leaves the screen, in seconds from the start of the music.
inline constexpr double show_end_s = due_ms(last_frame + 1) / 1000;

}  // namespace lightshow
