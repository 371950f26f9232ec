#include "runner/pacing.h"

#include <algorithm>
#include <cmath>

namespace lightshow {

long frame_to_show(double music_ms, long shown) {
    const auto latest = static_cast<long>(std::floor(music_ms / frame_ms + 1e-9));
    if (latest == shown + 2 && music_ms - due_ms(latest) < hold_ms) return shown + 1;
    return latest;
}

bool refresh_step(ShowRunner& runner, Screen& screen, double music_ms) {
    const long frame = frame_to_show(music_ms, runner.frame());
    if (frame <= runner.frame()) return false;
    runner.compose(frame);
    screen.render(runner.batch());
    return true;
}

std::optional<Ending> AnimationFrames::step(double now_ms) {
    if (screen_.escape_hits() > 0) return Ending::escape;
    if (runner_.finished()) return Ending::finished;
    refresh_step(runner_, screen_, music_when_seen(now_ms, now_ms + refresh_.period_after(now_ms)));
    return std::nullopt;
}

double AnimationFrames::music_when_seen(double now_ms, double seen_ms) {
    const double heard = music_.heard_ms(), dt = now_ms - last_ms_;
    const bool moving = read_ && heard != heard_ms_ && !music_.standing();
    const double foreseen = music_ms_ + dt * pace_;
    // A pace is measured only while the music moves on evenly: afresh after a stop or a skip.
    if (!moving || std::abs(heard - foreseen) > snap_ms) {
        pace_from_ms_ = now_ms;
        pace_from_heard_ms_ = heard;
    }
    if (moving) {
        measure_pace(now_ms, heard);
        music_ms_ = corrected(foreseen, heard, dt, smoothing_ms, snap_ms);
    } else {
        music_ms_ = heard;
    }
    read_ = true;
    last_ms_ = now_ms;
    heard_ms_ = heard;
    return moving ? music_ms_ + (seen_ms - now_ms) * pace_ : heard;
}

void AnimationFrames::measure_pace(double now_ms, double heard_ms) {
    const double span = now_ms - pace_from_ms_;
    if (span < pace_span_ms) return;
    pace_ = std::clamp((heard_ms - pace_from_heard_ms_) / span, 0.5, 2.0);
    pace_from_ms_ = now_ms;
    pace_from_heard_ms_ = heard_ms;
}

void bring_to(ShowRunner& runner, long frame) {
    if (frame < runner.frame()) runner.restart(runner.seed());
    runner.compose(frame);
}

namespace {

class Pacing {
public:
    Pacing(ShowRunner& runner, Screen& screen, Clock& clock, Music& music, const std::function<bool()>& interrupted,
           const Watching& watching)
        : runner_(runner), screen_(screen), clock_(clock), music_(music), interrupted_(interrupted), watching_(watching),
          refresh_ms_(screen.refresh_ms()) {}

    Ending play(const std::function<void()>& start_music) {
        // The first frame reaches the screen as the music is first heard, and the frames after it
        // follow at their times: shown before, it would stay there for as long as the device takes
        // to begin. It is the first white frame, or the frame of the moment the runner was brought to.
        const double begun = clock_.now_ms();
        render_moment(std::max(0L, runner_.frame()));
        cost_ms_ = std::min(max_cost_ms, clock_.now_ms() - begun);
        start_music();
        if (const auto end = wait_for_music_to_begin()) return *end;
        present_now();
        for (;;) {
            if (runner_.finished()) {
                if (!watching_.loop) return Ending::finished;
                runner_.restart(watching_.new_seed());
                cut_to(0);
            }
            if (const auto end = stopped()) return *end;
            if (const auto end = answer_keys()) return *end;
            if (!present_next()) continue;
            // Never on screen before its time. Timed to a refresh, the frame appears at the refresh
            // it was chosen for; a margin keeps the clocks' jitter from pushing it one refresh later.
            if (const auto end = wait_for_music(due_ms(runner_.frame()) - (refresh_ms_ > 0 ? hold_ms : 0))) return *end;
            if (refresh_ms_ > 0) clock_.sleep_until(visible_ms_ - refresh_ms_ / 2);  // not on an earlier refresh
            screen_.present();
            shown_ms_ = clock_.now_ms();
            // A present that returns well before the refresh it was meant for did not wait for it:
            // the display no longer keeps the refresh it was measured at (a minimised window, a
            // driver's own queue). From now on each frame is presented at its time.
            if (refresh_ms_ > 0 && shown_ms_ < visible_ms_ - refresh_ms_ / 4) refresh_ms_ = 0;
        }
    }

private:
    // The frame of that moment (of the show from its seed), rendered and presented: a cut.
    void show(long frame) {
        render_moment(frame);
        present_now();
    }

    void render_moment(long frame) {
        bring_to(runner_, std::clamp(frame, 0L, last_frame));
        screen_.render(runner_.batch());
    }

    void present_now() {
        screen_.present();
        shown_ms_ = clock_.now_ms();
    }

    // A cut while playing: the frame of the moment on screen as the music starts there.
    void cut_to(long frame) {
        show(frame);
        music_.play_from(due_ms(runner_.frame()));
    }

    // The keys pressed since the last look: a seek or a step as a cut (seeks asked for together
    // taken as one), a pause held until the show plays on. An ending if one comes meanwhile.
    std::optional<Ending> answer_keys() {
        if (!watching_.keys) return std::nullopt;
        for (const Key key : watching_.keys->pressed()) {
            if (asked_.ask(key, false)) continue;
            if (key == Key::mute) music_.set_muted(muted_ = !muted_);
            if (key == Key::pause)
                if (const auto end = paused()) return end;
        }
        if (asked_.asked()) cut_to(asked_.take(runner_.frame()));
        return std::nullopt;
    }

    // Paused: the music stands and the picture with it, waiting for a key without taking the CPU;
    // a step or a seek shows its frame. Plays on from the frame on screen, as after a start.
    std::optional<Ending> paused() {
        music_.stand();
        for (;;) {
            if (const auto end = stopped()) return end;
            for (const Key key : watching_.keys->pressed()) {
                if (key == Key::pause) {
                    music_.play_from(due_ms(runner_.frame()));
                    return std::nullopt;
                }
                if (key == Key::mute) music_.set_muted(muted_ = !muted_);
                asked_.ask(key, true);
            }
            if (asked_.asked()) show(asked_.take(runner_.frame()));
            watching_.keys->wait(Watching::paused_wait_ms);
        }
    }

    // When a frame presented at `ready` reaches the screen: at once, or at the next refresh.
    double visible_from(double ready) const {
        if (refresh_ms_ <= 0) return ready;
        const double refreshes = std::max(1.0, std::ceil((ready - shown_ms_) / refresh_ms_));
        return shown_ms_ + refreshes * refresh_ms_;
    }

    // The music when a frame reaches the screen at `when`, foreseen at `now`. A refresh's time is
    // known from when a present returned, which is a little after it: a frame chosen for that
    // time could come a little early.
    double music_at(double when, double now) {
        return music_.heard_ms() + (when - now) - (refresh_ms_ > 0 ? return_latency_ms : 0);
    }

    // Composes and renders the frame due when it will be seen; false, after a short wait, when
    // none is due by then.
    bool present_next() {
        const double now = clock_.now_ms();
        visible_ms_ = visible_from(now + cost_ms_);
        const double music_then = music_at(visible_ms_, now);
        if (!refresh_step(runner_, screen_, music_then)) {
            // Wait for the next refresh, or until the next frame falls due.
            const double wake = refresh_ms_ > 0 ? visible_ms_ - cost_ms_ + 0.25
                                             : now + due_ms(runner_.frame() + 1) - music_then;
            clock_.sleep_until(std::min(wake, now + frame_ms));
            return false;
        }
        // A frame that took so long that it is more than a frame late is dropped for the one due
        // now, once, so that a stall costs the picture no more than one late frame. The cost
        // learnt is that of the frame presented: a stall, once over, says nothing of the next.
        double begun = now;
        const double done = clock_.now_ms();
        const double music_seen = music_at(visible_from(done), done);
        if (music_seen - due_ms(runner_.frame()) >= frame_ms + hold_ms && !runner_.finished()) {
            begun = done;
            visible_ms_ = visible_from(done + cost_ms_);
            runner_.compose(frame_to_show(music_at(visible_ms_, done), runner_.frame()));
            screen_.render(runner_.batch());
        }
        cost_ms_ = std::min(max_cost_ms, std::max(clock_.now_ms() - begun, cost_ms_ * 0.9));
        return true;
    }

    std::optional<Ending> wait_for_music(double due) {
        for (double heard; (heard = music_.heard_ms()) < due;) {
            if (const auto end = stopped()) return end;
            clock_.sleep_until(clock_.now_ms() + std::min(due - heard, frame_ms));
        }
        return std::nullopt;
    }

    // Until the music moves on from where it starts, polled each millisecond: a device takes a
    // callback or two to begin playing.
    std::optional<Ending> wait_for_music_to_begin() {
        for (const double from = music_.heard_ms(); music_.heard_ms() <= from;) {
            if (const auto end = stopped()) return end;
            clock_.sleep_until(clock_.now_ms() + 1);
        }
        return std::nullopt;
    }

    std::optional<Ending> stopped() {
        if (interrupted_()) return Ending::interrupted;
        if (screen_.escape_hits() > 0) return Ending::escape;
        return std::nullopt;
    }

    static constexpr double max_cost_ms = 3 * frame_ms;  // a one-off stall must not delay every frame after it
    static constexpr double return_latency_ms = 0.5;

    ShowRunner& runner_;
    Screen& screen_;
    Clock& clock_;
    Music& music_;
    const std::function<bool()>& interrupted_;
    const Watching& watching_;
    bool muted_ = false;
    Seeking asked_;
    double refresh_ms_;      // the display's refresh period, 0 once presents are not timed to it
    double cost_ms_ = 0;     // how long composing and rendering a frame has taken lately
    double shown_ms_ = 0;    // when the last present returned: under vsync, a refresh
    double visible_ms_ = 0;  // when the frame being presented will reach the screen
};

}  // namespace

Ending play_to_music(ShowRunner& runner, Screen& screen, Clock& clock, Music& music,
                     const std::function<void()>& start_music, const std::function<bool()>& interrupted,
                     const Watching& watching) {
    return Pacing(runner, screen, clock, music, interrupted, watching).play(start_music);
}

}  // namespace lightshow
