// The viewer's keys, as a video player's: what each asks of the show, and where they come from.
// Full screen and ending are the display's own (Escape, q, f); these are the show's.
#pragma once

#include <vector>

namespace lightshow {

enum class Key {
    pause,      // Space, k: pauses, or plays on
    back,       // left: 5 s back
    on,         // right: 5 s on
    far_back,   // down: 60 s back
    far_on,     // up: 60 s on
    start,      // Home: to the start
    step_on,    // '.', paused: a frame on
    step_back,  // ',', paused: a frame back
    mute,       // m: mutes and unmutes
};

// How far a key moves the show, in frames (0: it is no seek).
long key_frames(Key key);
inline constexpr long seek_s = 5, far_seek_s = 60;

// The seek or step asked for and not yet shown: keys pressed together make one cut.
class Seeking {
public:
    // Takes a key into the seek asked for; false for a key that asks for none. A step is taken
    // only while paused.
    bool ask(Key key, bool paused);
    void ask_for(long frame);  // a frame of the show, wherever the one on screen is
    bool asked() const { return any_; }
    // The frame asked for, from the frame on screen; nothing is asked for after.
    long take(long on_screen);

private:
    bool any_ = false, from_start_ = false;
    long frames_ = 0;
};

class Keys {
public:
    virtual ~Keys() = default;
    // The show's keys pressed since the last call, in order; takes in the system's pending events.
    virtual std::vector<Key> pressed() = 0;
    // Blocks until an event comes, or `ms` have passed: a paused show waits here, taking no CPU.
    virtual void wait(double ms) = 0;
};

}  // namespace lightshow
