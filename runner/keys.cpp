#include "runner/keys.h"

#include "flashes/flash_rules.h"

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

}  // namespace lightshow
