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

// Tells the page why the show cannot play.
void says_failed(const std::exception& e) {
    const bool sound = dynamic_cast<const SoundError*>(&e) != nullptr;
    page_says("failed", sound ? std::string("the soundtrack does not decode: ") + e.what() : e.what());
}

// One viewing: a fresh show, from the click that starts it to its end.
struct Viewing {
    Viewing(Screen& screen, MusicClock& music, uint64_t seed, double from_s, bool gently)
        : runner(seed), frames(runner, screen, music), from_s(from_s), gently(gently) {}
    ShowRunner runner;
    AnimationFrames frames;
    double from_s;         // where the music starts, in the track
    bool gently;
    bool started = false;  // the music plays and the animation frames show the show
};

struct Page {
    std::unique_ptr<WebDisplay> display;
    WebAudio audio;
    std::unique_ptr<StretchDecoder> track;
    size_t handed = 0;  // frames of the track handed to the music
    std::unique_ptr<Viewing> viewing;
    bool stepping = false;      // the work between animation frames goes on
    bool said_decoded = false;  // the page was told that the whole track is there

    static constexpr double slice_s = 0.25;   // decoded at a time: a few ms, between two animation frames
    static constexpr double stretch_s = 4;    // handed to the music at a time
    static constexpr long frames_at_a_time = 60;  // of a show brought to a later moment: a few ms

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

    // The viewer's choice: the music from `from_s` seconds, the show where it stands then. From the
    // start it plays at once with what is decoded, the rest following as it is decoded. A viewing
    // from a later moment (lightshow.html#t=61) is made ready between animation frames first: its
    // first second decoded, its show brought there a second at a time. Done in the click's own
    // handler, that would hold the page for seconds, after which Firefox still gives the
    // AudioContext's time from before them, and music set to start then would start late.
    void choose(double from_s, double wall_clock_ms, bool gently) {
        display->escape_hits();  // presses before the start do not count
        display->set_gentle(gently);
        viewing = std::make_unique<Viewing>(*display, audio, static_cast<uint64_t>(wall_clock_ms), from_s, gently);
        if (!make_ready()) keep_stepping();
    }

    // One step towards the chosen viewing; true once it has started.
    bool make_ready() {
        Viewing& v = *viewing;
        if (decoded_frames() < frames_of(v.from_s + 1) && !track->done()) return false;
        const long due = frame_to_show(v.from_s * 1000, v.runner.frame());
        if (due - v.runner.frame() > frames_at_a_time) {
            v.runner.compose(v.runner.frame() + frames_at_a_time);
            return false;
        }
        hand_over();
        refresh_step(v.runner, *display, v.from_s * 1000);
        audio.start(v.from_s);
        v.started = true;
        each_animation_frame([this](double now_ms) { return frame(now_ms); });
        page_says("started", v.gently ? "gently" : "as drawn");
        return true;
    }

    // The work between animation frames: the track decoded, a chosen viewing made ready. False
    // once there is none left.
    bool step() {
        const bool decoding = decode_more();
        if (!decoding && track->done() && !said_decoded) {
            said_decoded = true;
            page_says("decoded");
        }
        const bool readying = viewing && !viewing->started && !make_ready();
        return decoding || readying;
    }

    void keep_stepping() {
        if (stepping) return;
        stepping = true;
        step_by_step([this] {
            try {
                stepping = step();
            } catch (const std::exception& e) {
                says_failed(e);
                stepping = false;
            }
            return stepping;
        });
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

}  // namespace

void open_web_page() {
    static Page page;  // lives as long as the page
    try {
        page.display = std::make_unique<WebDisplay>();
        // A frame drawn now each way and covered at once: a browser compiles its GL programs at
        // their first draw (tens of ms on a software GL), which would otherwise delay the click's
        // first frame.
        ShowRunner warm_up(0);
        warm_up.compose(0);
        for (const bool gently : {true, false}) {
            page.display->set_gentle(gently);
            page.display->render(warm_up.batch());
        }
        page.display->black();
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
            page.choose(from_s, wall_clock_ms, gently);
        } catch (const std::exception& e) {
            says_failed(e);
        }
    });
    page_says("ready");
    page.keep_stepping();
}

}  // namespace lightshow
