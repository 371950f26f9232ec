// The show as a web page: the page hands over the track, the music is decoded while it waits,
// and a click starts a viewing, played by the browser's animation frames to the music's clock.
#include "platform/batch.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_display.h"
#include "show/pacing.h"
#include "show/show.h"
#include "show/show_runner.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

// The track, from the base64 text the page carries, copied into the program's memory.
EM_JS(uint8_t*, take_track, (int* size), {
    const text = atob(document.getElementById("track").textContent);  // line breaks are ignored
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    const at = _malloc(bytes.length);
    HEAPU8.set(bytes, at);
    HEAP32[size >> 2] = bytes.length;
    return at;
});

// Tells the page how things stand: "decoding", "ready", "started", "ended" or "failed", and why.
EM_JS(void, page_says, (const char* state, const char* detail), { lightshowPage(UTF8ToString(state), UTF8ToString(detail)); });

namespace lightshow {

namespace {

// One viewing: a fresh show, from the click that starts it to its end.
struct Viewing {
    Viewing(Screen& screen, uint64_t seed) : rng(seed), show(canvas, rng), runner(show, screen) {
        canvas.set_blend(Blend::alpha);
    }
    Batch canvas;
    Pcg32 rng;
    Show show;
    ShowRunner runner;
};

// The display's refresh period, from the spacing of the last animation frames.
class RefreshTimer {
public:
    double period_after(double now_ms) {
        if (last_ms_ > 0) {
            spacing_[count_++ % spacing_.size()] = now_ms - last_ms_;
        }
        last_ms_ = now_ms;
        if (count_ < 3) return 1000.0 / 60;
        std::vector<double> v(spacing_.begin(), spacing_.begin() + std::min<size_t>(count_, spacing_.size()));
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return std::clamp(v[v.size() / 2], 4.0, 50.0);
    }

private:
    std::vector<double> spacing_ = std::vector<double>(9);
    size_t count_ = 0;
    double last_ms_ = 0;
};

struct Page {
    Resources resources;
    std::unique_ptr<WebDisplay> display;
    WebAudio audio;
    std::unique_ptr<Viewing> viewing;
    RefreshTimer refresh;
};

Page* page = nullptr;  // lives as long as the page

void end_viewing() {
    page->audio.stop();
    page->display->black();
    page->viewing.reset();
    page_says("ended", "");
}

EM_BOOL animation_frame(double now_ms, void*) {
    Viewing& v = *page->viewing;
    if (page->display->escape_hits() > 0 || v.runner.finished()) {
        end_viewing();
        return EM_FALSE;
    }
    // What is rendered now is seen at the next refresh.
    const double seen_in = page->refresh.period_after(now_ms);
    refresh_step(v.runner, *page->display, page->audio.heard_ms() + seen_in);
    return EM_TRUE;
}

}  // namespace

}  // namespace lightshow

using namespace lightshow;

// The click that starts a viewing: the music from `from_s` seconds, the show where it stands then.
extern "C" EMSCRIPTEN_KEEPALIVE void lightshow_start(double from_s, double wall_clock_ms) {
    page->display->escape_hits();  // presses before the start do not count
    page->viewing = std::make_unique<Viewing>(*page->display, static_cast<uint64_t>(wall_clock_ms));
    page->display->use(page->viewing->canvas);
    page->refresh = RefreshTimer{};
    refresh_step(page->viewing->runner, *page->display, from_s * 1000);
    page->audio.start(from_s);
    emscripten_request_animation_frame_loop(animation_frame, nullptr);
    page_says("started", "");
}

int main() {
    page = new Page;
    try {
        int size = 0;
        const uint8_t* track = take_track(&size);
        page->resources.add("rera.ogg", {reinterpret_cast<const std::byte*>(track), static_cast<size_t>(size)});
        page->display = std::make_unique<WebDisplay>();
        page_says("decoding", "");
        page->audio.open(decode_vorbis(page->resources.open("incbin::rera.ogg"), 1));
    } catch (const SoundError& e) {
        page_says("failed", (std::string("the soundtrack does not decode: ") + e.what()).c_str());
        return 0;
    } catch (const std::exception& e) {
        page_says("failed", e.what());
        return 0;
    }
    page_says("ready", "");
    return 0;
}
