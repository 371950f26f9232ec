// The music in a browser: the decoded track handed to Web Audio a stretch at a time, each stretch
// an AudioBuffer played at its exact place after the one before, through the page's AudioContext
// (made in the click that starts the show, as browsers require); and its clock, judged from what
// the context says (sound/browser_clock.h).
#pragma once

#include "sound/browser_clock.h"
#include "sound/music_clock.h"
#include "sound/sound.h"

namespace lightshow {

class PageAudio final : public Music {
public:
    void open(const Sound& sound);  // the track's format, no stretch yet
    // Frames [first_frame, last_frame) of the sound as the next stretch, played in its place once
    // the music has started, or from the start.
    void add(const Sound& sound, size_t first_frame, size_t last_frame);
    void start(double from_s);      // plays from `from_s` seconds into the track, now
    void stop();
    double heard_ms() override;
    // A cut: what plays fades out over a few ms, what follows fades in.
    void play_from(double ms) override;
    void stand() override;
    void set_muted(bool muted) override;
    bool standing() const override { return clock_.standing(); }

private:
    BrowserClock clock_;
    bool told_silent_ = false;
    bool standing_ = false;
    double stood_ms_ = 0;
};

}  // namespace lightshow
