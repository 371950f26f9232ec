#include "page/startup.h"

#include "base/clock.h"
#include "page/page.h"
#include "page/audio.h"
#include "page/display.h"
#include "runner/keys.h"
#include "runner/pacing.h"
#include "runner/show_runner.h"
#include "sound/track.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace lightshow {

namespace {

// Tells the page why the show cannot play.
void says_failed(const std::exception& e) {
    const bool sound = dynamic_cast<const SoundError*>(&e) != nullptr;
    page_says(PageNews::failed, sound ? std::string("the soundtrack does not decode: ") + e.what() : e.what());
}

// One viewing: a fresh show, readied for its moment, then from the click that starts it to its end.
struct Viewing {
    Viewing(Screen& screen, MusicClock& music, uint64_t seed, double from_s)
        : runner(seed), frames(runner, screen, music), from_s(from_s) {}
    ShowRunner runner;
    AnimationFrames frames;
    double from_s;         // where the music starts, in the track
    bool chosen = false;   // the viewer chose it: it starts once ready
    bool gently = false;
    bool started = false;  // the music plays and the animation frames show the show
    bool paused = false, muted = false, loop = false;
    Seeking asked;          // a seek or a step not yet shown
};

// The names the page gives runner/keys.h's keys, in their order.
std::optional<Key> key_named(const std::string& name) {
    static const char* const names[] = {"pause", "back", "on", "far_back", "far_on", "start", "step_on", "step_back", "mute"};
    static_assert(std::size(names) == size_t(Key::mute) + 1);
    for (size_t i = 0; i < std::size(names); ++i)
        if (name == names[i]) return Key(i);
    return std::nullopt;
}

std::string seconds_text(long frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", due_ms(frame) / 1000);
    return text;
}

struct Page {
    std::unique_ptr<PageDisplay> display;
    PageAudio audio;
    Bytes stream;  // the track as the page carries it
    std::unique_ptr<StretchDecoder> track;
    size_t handed = 0;  // frames of the track handed to the music
    std::unique_ptr<Viewing> viewing;
    bool stepping = false;      // the work between animation frames goes on
    bool framing = false;       // the animation frames show the viewing
    bool said_decoded = false;  // the page was told that the whole track is there
    bool said_ready = false;    // the page offers its choice

    static constexpr double slice_s = 0.25;   // decoded at a time: a few ms, between two animation frames
    static constexpr double stretch_s = 4;    // handed to the music at a time
    static constexpr long frames_at_a_time = 60;  // of a show brought to a later moment: a few ms

    size_t decoded_frames() const { return track->decoded() / size_t(track->sound().channels); }
    size_t frames_of(double seconds) const { return size_t(seconds * double(track->sound().rate)); }

    // The track decoded from `from_s` on (all a viewing from there needs), none of it handed yet.
    void decode_from(double from_s) {
        track = std::make_unique<StretchDecoder>(stream, from_s);
        audio.open(track->sound());
        handed = track->begun() / size_t(track->sound().channels);
        said_decoded = false;
    }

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

    // A viewing from `from_s`, readied between animation frames from now on: its first second
    // decoded, its show brought there a second at a time. The page's own moment (#t=61) is readied
    // as the page opens and after each viewing, so that the click that chooses it starts it at once.
    void ready_viewing(double from_s, double wall_clock_ms) {
        if (frames_of(from_s) < track->begun() / size_t(track->sound().channels)) decode_from(from_s);
        viewing = std::make_unique<Viewing>(*display, audio, static_cast<uint64_t>(wall_clock_ms), from_s);
        keep_stepping();
    }

    // The viewer's choice: the music from `from_s` seconds, the show where it stands then. The
    // viewing readied for that moment starts at once; any other is readied first. Done in the
    // click's own handler, readying would hold the page for seconds, after which Firefox still
    // gives the AudioContext's time from before them, and music set to start then would start late.
    void choose(double from_s, double wall_clock_ms, bool gently) {
        display->escape_hits();  // presses before the start do not count
        display->set_gentle(gently);
        if (!viewing || viewing->started || viewing->from_s != from_s) ready_viewing(from_s, wall_clock_ms);
        viewing->chosen = true;
        viewing->gently = gently;
        if (ready(*viewing)) return start(*viewing);
        char moment[32];
        std::snprintf(moment, sizeof moment, "%g", from_s);
        page_says(PageNews::readying, moment);
    }

    // One step towards the viewing's moment; true once it is ready to start.
    bool ready(Viewing& v) {
        if (decoded_frames() < frames_of(v.from_s + 1) && !track->done()) return false;
        const long due = frame_to_show(v.from_s * 1000, v.runner.frame());
        if (due - v.runner.frame() <= frames_at_a_time) return true;
        v.runner.compose(v.runner.frame() + frames_at_a_time);
        return false;
    }

    void start(Viewing& v) {
        hand_over();
        refresh_step(v.runner, *display, v.from_s * 1000);
        page_marks("first pass", static_cast<double>(v.runner.frame()));
        audio.start(v.from_s);
        v.started = true;
        v.loop = page_loops();
        show_frames();
        page_says(PageNews::started, v.gently ? "gently" : "as drawn");
    }

    void show_frames() {
        if (framing) return;
        framing = true;
        each_animation_frame([this](double now_ms) { return framing = frame(now_ms); });
    }

    // A key while the viewing plays, as on the desktop (runner/keys.h).
    void key(const std::string& name) {
        if (!viewing || !viewing->started) return;
        Viewing& v = *viewing;
        if (name == "escape") return show_frames();  // an animation frame ends the viewing, paused or not
        const auto k = key_named(name);
        if (!k) return;
        if (*k == Key::pause) return pause_or_play_on(v);
        if (*k == Key::mute) return audio.set_muted(v.muted = !v.muted);
        v.asked.ask(*k, v.paused);
        cut_asked(v);
    }

    void seek_to(double seconds) {
        if (!viewing || !viewing->started) return;
        viewing->asked.ask_for(frame_to_show(seconds * 1000, -1));
        cut_asked(*viewing);
    }

    // Paused, the music stands and no animation frame comes; playing on, the music starts from the
    // frame on screen, as after a start.
    void pause_or_play_on(Viewing& v) {
        v.paused = !v.paused;
        if (v.paused) {
            audio.stand();
            return page_says(PageNews::paused, seconds_text(v.runner.frame()));
        }
        audio.play_from(due_ms(v.runner.frame()));
        show_frames();
        page_says(PageNews::playing);
    }

    // The seeks asked for since the last cut, taken together as one.
    void cut_asked(Viewing& v) {
        if (v.asked.asked()) cut(v, v.asked.take(v.runner.frame()));
    }

    // The frame of that moment on screen (a seek back replays the show from its seed) and, playing,
    // the music cut to it; the track decoded there first if it is not.
    void cut(Viewing& v, long frame) {
        const long to = std::clamp(frame, 0L, last_frame);
        const double seconds = due_ms(to) / 1000;
        if (frames_of(seconds) < track->begun() / size_t(track->sound().channels)) {
            audio.stop();
            decode_from(seconds);
        }
        decode_to(seconds + 1);
        keep_stepping();
        bring_to(v.runner, to);
        display->render(v.runner.batch());
        if (!v.paused) audio.play_from(due_ms(to));
        page_says(PageNews::moment, seconds_text(v.runner.frame()));
    }

    // The work between animation frames: the track decoded, a viewing readied, and started once
    // ready if it was chosen; the choice offered once the page's own moment is ready. False once
    // there is none left.
    bool step() {
        const bool decoding = decode_more();
        if (!decoding && track->done() && !said_decoded) {
            said_decoded = true;
            page_says(PageNews::decoded);
        }
        if (!viewing || viewing->started) return decoding;
        if (!ready(*viewing)) return true;
        if (viewing->chosen) {
            start(*viewing);
        } else if (!said_ready) {
            said_ready = true;
            page_says(PageNews::ready);
        }
        return decoding;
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
            end(PageNews::failed, "the browser took the picture's graphics context away and did not give it back");
            return false;
        }
        Viewing& v = *viewing;
        const bool escaped = v.paused && display->escape_hits() > 0;
        if (v.paused && !escaped) return false;
        const auto ending = escaped ? Ending::escape : v.frames.step(now_ms);
        if (!ending) return true;
        if (*ending == Ending::finished && v.loop) {
            v.runner.restart(clock_ms::wall());  // a new start
            cut(v, 0);
            return true;
        }
        end(PageNews::ended);
        ready_viewing(page_moment(), clock_ms::wall());
        return false;
    }

    void end(PageNews how, const std::string& detail = "") {
        audio.stop();
        display->black();
        viewing.reset();
        page_says(how, detail);
    }
};

}  // namespace

void open_page() {
    static Page page;  // lives as long as the page
    try {
        page.display = std::make_unique<PageDisplay>();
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
        page_says(PageNews::decoding);
        // The first seconds of the track from the page's moment now, the rest while the viewer
        // chooses and watches; the choice is offered once the viewing from there is ready.
        const double moment = page_moment();
        page.stream = track_bytes(page_track());
        page.decode_from(moment);
        page.decode_to(moment + 2);
        const auto guarded = [](const auto& f) {
            try {
                f();
            } catch (const std::exception& e) {
                says_failed(e);
            }
        };
        on_page_keys([=](const std::string& name) { guarded([&] { page.key(name); }); },
                     [=](double seconds) { guarded([&] { page.seek_to(seconds); }); });
        on_page_start([](double from_s, double wall_clock_ms, bool gently) {
            try {
                page.choose(from_s, wall_clock_ms, gently);
            } catch (const std::exception& e) {
                says_failed(e);
            }
        });
        page.ready_viewing(moment, clock_ms::wall());
    } catch (const std::exception& e) {
        return says_failed(e);
    }
}

}  // namespace lightshow
