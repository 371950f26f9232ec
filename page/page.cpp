/*
 * Joins the C++ program to the JavaScript of the page around it. Calls outward go through small
 * EM_JS functions, which turn C strings and numbers into JavaScript values. Calls inward arrive at
 * the extern "C" functions or from the browser's timers, and pass on to handlers kept in globals.
 * A handler must be registered before its event can come, since an empty std::function can't be
 * called.
 */
#include "page/page.h"

#include "state/show_clock.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

// The track's bytes, read back by the page (trackBytes in page.html) into the program's memory.
EM_JS(uint8_t*, take_track, (int* size), {
    const bytes = trackBytes(document.getElementById("track").textContent);
    const at = _malloc(bytes.length);
    HEAPU8.set(bytes, at);
    HEAP32[size >> 2] = bytes.length;
    return at;
});

EM_JS(void, tell_page, (const char* state, const char* detail), { lightshowPage(UTF8ToString(state), UTF8ToString(detail)); });
EM_JS(void, mark_page, (const char* name, double value), { performance.mark(UTF8ToString(name), {detail: value}); });
EM_JS(double, linked_moment, (), { return linkedMoment(); });
EM_JS(int, linked_loop, (), { return linkedLoop() ? 1 : 0; });
EM_JS(void, set_show_length, (double seconds), { Module.showLength = seconds; });
// The page hands a key's name (ASCII) to the program.
EM_JS(void, listen_for_keys, (), {
    Module.showKey = name => {
        const at = _malloc(name.length + 1);
        for (let i = 0; i < name.length; ++i) HEAPU8[at + i] = name.charCodeAt(i);
        HEAPU8[at + name.length] = 0;
        _lightshow_key(at);
        _free(at);
    };
});

namespace lightshow {

namespace {

// What the browser calls here are plain functions without captures, so the program's handlers are
// kept in these globals; registering again replaces the earlier one.
std::function<void(double, double, bool)> starting;
std::function<bool(double)> framing;
std::function<bool()> stepping;
std::function<void(const std::string&)> keying;
std::function<void(double)> seeking;

EM_BOOL animation_frame(double now_ms, void*) { return framing(now_ms) ? EM_TRUE : EM_FALSE; }

void next_step(void*) {
    // The next step is queued only after this one has returned true, so steps never overlap and
    // the page can handle its events between them.
    if (stepping()) emscripten_set_timeout(next_step, 0, nullptr);
}

}  // namespace

Bytes page_track() {
    int size = 0;
    const uint8_t* track = take_track(&size);
    return {reinterpret_cast<const std::byte*>(track), static_cast<size_t>(size)};
}

void page_says(PageNews news, const std::string& detail) {
    // The words page.html knows them by, in the order of PageNews.
    static const char* const words[] = {"decoding", "ready", "decoded", "readying", "started", "silent", "ended", "paused",
                                        "playing", "moment", "failed"};
    // Catches news added without its word, as long as `failed` stays last, but not two words
    // swapped: `silent` is 5 and must find its word at words[5].
    static_assert(std::size(words) == size_t(PageNews::failed) + 1);
    tell_page(words[size_t(news)], detail.c_str());
}

void page_marks(const char* name, double value) { mark_page(name, value); }

double page_moment() { return linked_moment(); }

bool page_loops() { return linked_loop() != 0; }

void on_page_keys(std::function<void(const std::string&)> key, std::function<void(double)> seek) {
    keying = std::move(key);
    seeking = std::move(seek);
    // Comes after `keying` is set, as the page may send a key as soon as it has showKey.
    listen_for_keys();
    set_show_length(show_end_s);
}

void on_page_start(std::function<void(double, double, bool)> start) { starting = std::move(start); }

void each_animation_frame(std::function<bool(double)> frame) {
    framing = std::move(frame);
    emscripten_request_animation_frame_loop(animation_frame, nullptr);
}

void step_by_step(std::function<bool()> step) {
    stepping = std::move(step);
    emscripten_set_timeout(next_step, 0, nullptr);
}

}  // namespace lightshow

// Called by the page's keys and bar while a viewing plays.
extern "C" EMSCRIPTEN_KEEPALIVE void lightshow_key(const char* name) { lightshow::keying(name); }
// EMSCRIPTEN_KEEPALIVE keeps the linker from dropping a function that only JavaScript calls, and C
// linkage gives it a plain, unmangled name.
extern "C" EMSCRIPTEN_KEEPALIVE void lightshow_seek_to(double seconds) { lightshow::seeking(seconds); }

// Called by the page's "play" and "play gently".
extern "C" EMSCRIPTEN_KEEPALIVE void lightshow_start(double from_s, double wall_clock_ms, int gently) {
    lightshow::starting(from_s, wall_clock_ms, gently != 0);
}
