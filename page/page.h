// The page around the show in a browser (page.html): what it carries, what it is told, and the
// browser's clock of animation frames.
#pragma once

#include "base/resources.h"

#include <functional>
#include <string>

namespace lightshow {

// The track the page carries (a character per byte in the page), copied into the program's memory for good.
Bytes page_track();
// What the program tells the page (lightshowPage in page.html), each with its detail.
enum class PageNews {
    decoding,  // the track's first seconds
    ready,     // the choice may be offered: a viewing from the page's moment starts at once
    decoded,   // the whole track
    readying,  // a viewing chosen before its moment is ready (detail: the moment, in seconds)
    started,   // detail: "gently" or "as drawn"
    silent,    // no sound here: the show goes on without it
    ended,
    paused,    // detail: the moment on screen, in seconds
    playing,   // on again after a pause
    moment,    // a cut (a seek, a step): detail the moment on screen, in seconds
    failed,    // detail: why
};
// Tells the page how things stand.
void page_says(PageNews news, const std::string& detail = "");
// Marks a figure on the page's timeline (a performance mark `name`, `value` its detail), where the
// page's tests read it.
void page_marks(const char* name, double value);
// The moment the page's address asks for (lightshow.html#t=61), in seconds; 0 without one.
double page_moment();
// Whether the page's address asks for the show again and again (lightshow.html#loop).
bool page_loops();
// The viewer's keys while a viewing plays: `key(name)` with the name of runner/keys.h's Key
// ("pause", "back", ...), "escape" once Escape was counted; `seek(seconds)` from the page's bar.
void on_page_keys(std::function<void(const std::string& name)> key, std::function<void(double seconds)> seek);
// The viewer's choice that starts a viewing calls `start(from_s, wall_clock_ms, gently)`: the
// music from `from_s` seconds (lightshow.html#t=61), a seed from the wall clock, and whether the
// flashes are limited.
void on_page_start(std::function<void(double from_s, double wall_clock_ms, bool gently)> start);
// Calls `frame(now_ms)` at each of the browser's animation frames until it returns false.
void each_animation_frame(std::function<bool(double now_ms)> frame);
// Calls `step()` again and again, letting the page do its own work in between, until it returns false.
void step_by_step(std::function<bool()> step);

}  // namespace lightshow
