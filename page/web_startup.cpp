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
    std::unique_ptr<StretchDecoder> track;
    size_t filled = 0;  // frames of the track in the music's buffer
    std::unique_ptr<Viewing> viewing;

    // Decodes the next `seconds` of the track into the music's buffer; false once all is there.
    bool decode_more(int seconds = 4) {
        if (track->done()) return false;
        track->next(seconds * track->sound().rate);
        const size_t frames = track->decoded() / size_t(track->sound().channels);
        audio.fill(track->sound(), filled, frames);
        filled = frames;
        return !track->done();
    }

    // The music from `from_s` seconds, the show where it stands then.
    void start(double from_s, double wall_clock_ms, bool gently) {
        while (decode_more()) {}  // the rest of the track, if the viewer chose before it was there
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

// Tells the page why the show cannot play.
void says_failed(const std::exception& e) {
    const bool sound = dynamic_cast<const SoundError*>(&e) != nullptr;
    page_says("failed", sound ? std::string("the soundtrack does not decode: ") + e.what() : e.what());
}

}  // namespace

void open_web_page() {
    static Page page;  // lives as long as the page
    try {
        page.display = std::make_unique<WebDisplay>();
        page_says("decoding");
        // The first seconds of the track now, the rest while the viewer chooses how to watch.
        page.track = std::make_unique<StretchDecoder>(track_bytes(page_track()));
        page.audio.open(page.track->sound());
        page.decode_more(2);
    } catch (const std::exception& e) {
        return says_failed(e);
    }
    on_page_start([](double from_s, double wall_clock_ms, bool gently) {
        try {
            page.start(from_s, wall_clock_ms, gently);
        } catch (const std::exception& e) {
            says_failed(e);
        }
    });
    page_says("ready");
    step_by_step([] {
        try {
            if (page.decode_more()) return true;
            page_says("decoded");
            return false;
        } catch (const std::exception& e) {
            says_failed(e);
            return false;
        }
    });
}

}  // namespace lightshow
