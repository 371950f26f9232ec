// The live show, paced by the music: before each present the show is brought to the frame due
// when that present reaches the screen. The music's clock is the master: a late present skips
// frames instead of falling behind, and no frame is shown before its time.
#pragma once

#include "base/clock.h"
#include "draw/screen.h"
#include "runner/keys.h"
#include "runner/refresh.h"
#include "runner/show_runner.h"
#include "sound/music_clock.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace lightshow {

enum class Ending { finished, escape, interrupted };

// How the show is watched: with the viewer's keys or without, once or again and again.
struct Watching {
    Keys* keys = nullptr;  // none: the show plays through
    bool loop = false;     // at its end the show starts again, from a seed of `new_seed()`
    std::function<uint64_t()> new_seed;

    static constexpr double paused_wait_ms = 250;  // a paused show looks for a signal this often
};

// Presents the first frame and starts the music with `start_music`, then follows the music's
// clock to the show's end, an Escape press or `interrupted()`. The first frame is the white one,
// or the one `runner` was brought to (a show started at a later moment, its music with it).
// With keys, a seek or a step is a cut: the frame of that moment (a seek back replays the show
// from its seed, undrawn), on screen as the music starts there, as after a start. Paused, the
// picture stands, the music with it, and nothing is presented but a step.
Ending play_to_music(ShowRunner& runner, Screen& screen, Clock& clock, Music& music,
                     const std::function<void()>& start_music, const std::function<bool()>& interrupted,
                     const Watching& watching = {});

// Brings `runner` to `frame`, replaying the show from its seed when that is before the frame
// drawn last: the frame a play from the start draws there.
void bring_to(ShowRunner& runner, long frame);

// One refresh of a display that shows each rendered frame at its next refresh, as a browser's
// animation frame does: brings the show to the frame due when that refresh is seen, the music
// then standing at `music_ms`, and renders it. False when that frame is already the last shown.
bool refresh_step(ShowRunner& runner, Screen& screen, double music_ms);

// A browser's animation frames: each one renders the frame due when it is seen, at the next
// refresh, whose period is known only from when the animation frames begin. The music's clock is
// read at each and smoothed: a browser's audio timestamp jitters by milliseconds, and at 60 Hz
// that alone would skip and repeat frames. The music's pace is measured, since a browser's audio
// may run slower than its page's clock. Music that has not moved since the last frame (not yet
// begun, or a suspended context) is not foreseen to run on: the picture waits with it. A tab that
// was hidden (no animation frames while the music played on) goes straight to the frame due.
class AnimationFrames {
public:
    AnimationFrames(ShowRunner& runner, Screen& screen, MusicClock& music)
        : runner_(runner), screen_(screen), music_(music) {}
    // The animation frame that begins at `now_ms`; an ending once Escape was pressed or the show
    // is over, and nothing rendered then.
    std::optional<Ending> step(double now_ms);

    static constexpr double smoothing_ms = 500;  // time constant of the smoothing
    static constexpr double snap_ms = 50;     // a larger error is no jitter: taken at once
    static constexpr double pace_span_ms = 2000;  // the music's pace is measured over this much time

private:
    double music_when_seen(double now_ms, double seen_ms);
    void measure_pace(double now_ms, double heard_ms);

    ShowRunner& runner_;
    Screen& screen_;
    MusicClock& music_;
    RefreshTimer refresh_;
    double music_ms_ = 0, last_ms_ = 0;  // the music's position, smoothed, and when
    double heard_ms_ = 0;                // the last reading
    double pace_ = 1;                    // music ms per page ms
    double pace_from_ms_ = 0, pace_from_heard_ms_ = 0;
    bool read_ = false;
};

// The frame to show when the music stands at `music_ms`, `shown` being on screen: the latest
// one due, except that the next one is kept while the one after it is less than `hold_ms` past
// its time. Without that margin a display refreshing close to 60 Hz would alternate skipped and
// repeated frames for as long as its refreshes and the frames' times lie within the clocks'
// jitter of each other; with it the show skips once and stays within a frame and `hold_ms`.
long frame_to_show(double music_ms, long shown);
inline constexpr double hold_ms = 1;

}  // namespace lightshow
