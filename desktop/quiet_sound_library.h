// The system's sound library kept from writing to the terminal itself: without a sound card the
// show says so in one line of its own (AudioOutput).
#pragma once

namespace lightshow {

// Call before SDL's audio starts; harmless where there is nothing to quiet.
void quiet_sound_library();

}  // namespace lightshow
