#include "page/page.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cstddef>
#include <cstdint>
#include <utility>

// The track's bytes, a character each in the page read as windows-1252 (tools/web/page_bytes.cpp):
// the characters of 0x80 to 0x9F come back from the code points windows-1252 gives them, and
// '=' marks an escaped byte, written as the byte plus 64.
EM_JS(uint8_t*, take_track, (int* size), {
    const text = document.getElementById("track").textContent;
    const high = [0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160, 0x2039, 0x152, 0x8D, 0x17D, 0x8F,
                  0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x2DC, 0x2122, 0x161, 0x203A, 0x153, 0x9D, 0x17E, 0x178];
    const byteOf = new Map();
    for (let i = 0; i < high.length; ++i) byteOf.set(high[i], 0x80 + i);
    const bytes = new Uint8Array(text.length);
    let n = 0;
    for (let i = 0; i < text.length; ++i) {
        let c = text.charCodeAt(i);
        if (c > 0xFF) c = byteOf.get(c);
        else if (c === 0x3D) c = (text.charCodeAt(++i) - 64) & 0xFF;
        bytes[n++] = c;
    }
    const at = _malloc(n);
    HEAPU8.set(bytes.subarray(0, n), at);
    HEAP32[size >> 2] = n;
    return at;
});

EM_JS(void, tell_page, (const char* state, const char* detail), { lightshowPage(UTF8ToString(state), UTF8ToString(detail)); });

namespace lightshow {

namespace {

std::function<void(double, double, bool)> starting;
std::function<bool(double)> framing;
std::function<bool()> stepping;

EM_BOOL animation_frame(double now_ms, void*) { return framing(now_ms) ? EM_TRUE : EM_FALSE; }

void next_step(void*) {
    if (stepping()) emscripten_set_timeout(next_step, 0, nullptr);
}

}  // namespace

Bytes page_track() {
    int size = 0;
    const uint8_t* track = take_track(&size);
    return {reinterpret_cast<const std::byte*>(track), static_cast<size_t>(size)};
}

void page_says(const char* state, const std::string& detail) { tell_page(state, detail.c_str()); }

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

// Called by the page's "play" and "play gently".
extern "C" EMSCRIPTEN_KEEPALIVE void lightshow_start(double from_s, double wall_clock_ms, int gently) {
    lightshow::starting(from_s, wall_clock_ms, gently != 0);
}
