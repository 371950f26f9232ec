// The music in a browser: the decoded track in a Web Audio buffer, played through the page's
// AudioContext (made in the click that starts the show, as browsers require), and its clock.
#pragma once

#include "sound/music_clock.h"
#include "sound/sound.h"

namespace lightshow {

class WebAudio final : public MusicClock {
public:
    void open(const Sound& sound);  // an AudioBuffer of the sound's format and length, silent
    // Copies frames [first_frame, last_frame) of the sound into the AudioBuffer, before the start.
    void fill(const Sound& sound, size_t first_frame, size_t last_frame);
    void start(double from_s);      // plays from `from_s` seconds into the track, now
    void stop();
    // From the AudioContext's output timestamp, the moment the listener hears, run on with the
    // page's clock between two; never decreasing.
    double heard_ms() override;

private:
    double heard_ = 0;
};

}  // namespace lightshow
