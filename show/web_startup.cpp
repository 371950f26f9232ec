#include "show/web_startup.h"

#include "platform/batch.h"
#include "platform/random.h"
#include "platform/refresh.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/web/page.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_display.h"
#include "show/pacing.h"
#include "show/show.h"
#include "show/show_runner.h"

#include <exception>
#include <memory>
#include <string>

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

struct Page {
    Resources resources;
    std::unique_ptr<WebDisplay> display;
    WebAudio audio;
    std::unique_ptr<Viewing> viewing;
    RefreshTimer refresh;

    // The music from `from_s` seconds, the show where it stands then.
    void start(double from_s, double wall_clock_ms) {
        display->escape_hits();  // presses before the start do not count
        viewing = std::make_unique<Viewing>(*display, static_cast<uint64_t>(wall_clock_ms));
        display->use(viewing->canvas);
        refresh = RefreshTimer{};
        refresh_step(viewing->runner, *display, from_s * 1000);
        audio.start(from_s);
        each_animation_frame([this](double now_ms) { return frame(now_ms); });
        page_says("started");
    }

    bool frame(double now_ms) {
        if (display->escape_hits() > 0 || viewing->runner.finished()) {
            audio.stop();
            display->black();
            viewing.reset();
            page_says("ended");
            return false;
        }
        // What is rendered now is seen at the next refresh.
        const double seen_in = refresh.period_after(now_ms);
        refresh_step(viewing->runner, *display, audio.heard_ms() + seen_in);
        return true;
    }
};

}  // namespace

void open_web_page() {
    static Page page;  // lives as long as the page
    try {
        page.resources.add("rera.ogg", page_track());
        page.display = std::make_unique<WebDisplay>();
        page_says("decoding");
        page.audio.open(decode_vorbis(page.resources.open("incbin::rera.ogg"), 1));
    } catch (const SoundError& e) {
        page_says("failed", std::string("the soundtrack does not decode: ") + e.what());
        return;
    } catch (const std::exception& e) {
        page_says("failed", e.what());
        return;
    }
    on_page_start([](double from_s, double wall_clock_ms) { page.start(from_s, wall_clock_ms); });
    page_says("ready");
}

}  // namespace lightshow
