#include "page/web_startup.h"

#include "page/page.h"
#include "page/web_audio.h"
#include "page/web_display.h"
#include "runner/pacing.h"
#include "runner/show_runner.h"
#include "sound/track.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace lightshow {

namespace {

// One viewing: a fresh show, from the click that starts it to its end.
struct Viewing {
    Viewing(Screen& screen, MusicClock& music, uint64_t seed) : runner(seed), frames(runner, screen, music) {}
    ShowRunner runner;
    AnimationFrames frames;
};

struct Page {
    std::unique_ptr<WebDisplay> display;
    WebAudio audio;
    std::unique_ptr<Viewing> viewing;

    // The music from `from_s` seconds, the show where it stands then.
    void start(double from_s, double wall_clock_ms, bool gently) {
        display->escape_hits();  // presses before the start do not count
        display->set_gentle(gently);
        viewing = std::make_unique<Viewing>(*display, audio, static_cast<uint64_t>(wall_clock_ms));
        refresh_step(viewing->runner, *display, from_s * 1000);
        audio.start(from_s);
        each_animation_frame([this](double now_ms) { return frame(now_ms); });
        page_says("started", gently ? "gently" : "as drawn");
    }

    bool frame(double now_ms) {
        if (!viewing->frames.step(now_ms)) return true;
        audio.stop();
        display->black();
        viewing.reset();
        page_says("ended");
        return false;
    }
};

}  // namespace

void open_web_page() {
    static Page page;  // lives as long as the page
    try {
        page.display = std::make_unique<WebDisplay>();
        page_says("decoding");
        page.audio.open(decode_track(page_track(), 1));
    } catch (const SoundError& e) {
        page_says("failed", std::string("the soundtrack does not decode: ") + e.what());
        return;
    } catch (const std::exception& e) {
        page_says("failed", e.what());
        return;
    }
    on_page_start([](double from_s, double wall_clock_ms, bool gently) { page.start(from_s, wall_clock_ms, gently); });
    page_says("ready");
}

}  // namespace lightshow
