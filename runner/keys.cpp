/*
 * Sums seek and step keys into one frame offset, which take() applies to the frame on screen, or
 * to frame 0 after ask_for(), and then clears.
 */
#include "runner/keys.h"

#include "flashes/flash_rules.h"

#include <algorithm>

namespace lightshow {

long key_frames(Key key) {
    constexpr long fps = flashes::frames_per_second;
    switch (key) {
    case Key::back: return -seek_s * fps;
    case Key::on: return seek_s * fps;
    case Key::far_back: return -far_seek_s * fps;
    case Key::far_on: return far_seek_s * fps;
    case Key::step_on: return 1;
    case Key::step_back: return -1;
    default: return 0;
    }
}

bool Seeking::ask(Key key, bool paused) {
    if (key == Key::start) {
        ask_for(0);
        return true;
    }
    const long frames = key_frames(key);
    if (frames == 0) return false;
    // Still true, though nothing is asked for: the key counts as handled.
    if (!paused && (key == Key::step_on || key == Key::step_back)) return true;
    any_ = true;
    frames_ += frames;
    return true;
}

void Seeking::ask_for(long frame) {
    any_ = from_start_ = true;
    // Replaces what was summed before, while later keys still add: on, start, on ends 5 s in.
    frames_ = frame;
}

long Seeking::take(long on_screen) {
    // Going back 5 s from 2 s in gives frame 0, not a negative one.
    const long frame = std::max(0L, (from_start_ ? 0 : on_screen) + frames_);
    *this = {};
    return frame;
}

}  // namespace lightshow
