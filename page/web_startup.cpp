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
    size_t handed = 0;  // frames of the track handed to the music
    std::unique_ptr<Viewing> viewing;

    static constexpr double slice_s = 0.25;   // decoded at a time: a few ms, between two animation frames
    static constexpr double stretch_s = 4;    // handed to the music at a time

    size_t decoded_frames() const { return track->decoded() / size_t(track->sound().channels); }
    size_t frames_of(double seconds) const { return size_t(seconds * double(track->sound().rate)); }

    // Hands what is decoded and not yet handed to the music.
    void hand_over() {
        const size_t decoded = decoded_frames();
        if (decoded > handed) audio.add(track->sound(), handed, decoded);
        handed = decoded;
    }

    // Decodes the track up to `seconds` into it (or its end) and hands it all to the music.
    void decode_to(double seconds) {
        while (decoded_frames() < frames_of(seconds) && decode_more()) {}
        hand_over();
    }

    // Decodes the next slice of the track, handing a stretch to the music once it is long enough;
    // false once all is there.
    bool decode_more() {
        if (track->done()) return false;
        track->next(static_cast<int64_t>(frames_of(slice_s)));
        if (track->done() || decoded_frames() - handed >= frames_of(stretch_s)) hand_over();
        return !track->done();
    }

    // The music from `from_s` seconds, the show where it stands then: at once with what is decoded,
    // the rest following as it is decoded.
    void start(double from_s, double wall_clock_ms, bool gently) {
        // A viewing from a later moment (lightshow.html#t=61) waits for its first second.
        decode_to(from_s + 1);
        display->escape_hits();  // presses before the start do not count
        display->set_gentle(gently);
        viewing = std::make_unique<Viewing>(*display, audio, static_cast<uint64_t>(wall_clock_ms));
        refresh_step(viewing->runner, *display, from_s * 1000);
        audio.start(from_s);
        each_animation_frame([this](double now_ms) { return frame(now_ms); });
        page_says("started", gently ? "gently" : "as drawn");
    }

    bool frame(double now_ms) {
        if (display->context_gone(now_ms)) {
            end("failed", "the browser took the picture's graphics context away and did not give it back");
            return false;
        }
        if (!viewing->frames.step(now_ms)) return true;
        end("ended");
        return false;
    }

    void end(const char* how, const std::string& detail = "") {
        audio.stop();
        display->black();
        viewing.reset();
        page_says(how, detail);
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
        // The first seconds of the track now, the rest while the viewer chooses and watches.
        page.track = std::make_unique<StretchDecoder>(track_bytes(page_track()));
        page.audio.open(page.track->sound());
        page.decode_to(2);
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
