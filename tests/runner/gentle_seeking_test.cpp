// Seeking and stepping in the gentle mode, the live loop in virtual time, the picture drawn and
// limited as the programs do: each cut goes through the flash limiter like any other change of
// the picture. Keys held down as they repeat flash hard as drawn; shown gently, the analyzer
// finds no second over the limit in the frames on screen, refresh by refresh.
#include "draw/cpu_renderer.h"
#include "draw/gentle_picture.h"
#include "draw/picture_scale.h"
#include "flashes/analyzer.h"
#include "runner/keys.h"
#include "runner/landmarks.h"
#include "runner/pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace lightshow;

namespace {

struct Press {
    double at_s;  // from the start
    Key key;
};

// A 60 Hz display, exact music and the viewer's keys in virtual time; every refresh's picture,
// as drawn or gently, goes to the analyzer.
class Viewer final : public Clock, public Music, public Screen, public Keys {
public:
    Viewer(bool gently, std::vector<Press> script, double end_s) : script_(std::move(script)), end_ms_(end_s * 1000) {
        if (gently) gentle_.emplace(2);
    }

    flashes::Analyzer seen{picture_width, picture_height};
    long cuts = 0;

    double now_ms() override { return now_; }
    void sleep_until(double ms) override { now_ = std::max(now_, ms); }

    double heard_ms() override { return playing_ ? from_ms_ + now_ - started_ms_ : from_ms_; }
    void play_from(double ms) override {
        from_ms_ = ms, started_ms_ = now_, playing_ = true;
        ++cuts;
    }
    void stand() override {
        from_ms_ = heard_ms();
        playing_ = false;
    }
    void set_muted(bool) override {}

    void render(const Batch& frame) override {
        now_ += 3;
        cpu_.draw(frame);
        rendered_ = as_rgb_.scale(gentle_ ? gentle_->limit(cpu_.picture()) : cpu_.picture());
    }
    // The frame on screen from the next refresh on; the one before it stood until then.
    void present() override {
        const double refresh = std::ceil(now_ / period_ms) * period_ms;
        for (; !held_.empty() && shown_until_ms_ < refresh; shown_until_ms_ += period_ms) seen.add(held_.data());
        held_ = rendered_;
        shown_until_ms_ = refresh;
        now_ = refresh + 0.05;
    }
    double refresh_ms() const override { return period_ms; }
    int escape_hits() override { return now_ >= end_ms_ ? 1 : 0; }

    std::vector<Key> pressed() override {
        std::vector<Key> keys;
        for (; next_ < script_.size() && script_[next_].at_s * 1000 <= now_; ++next_) keys.push_back(script_[next_].key);
        return keys;
    }
    void wait(double ms) override {
        double until = std::min(now_ + ms, end_ms_);
        if (next_ < script_.size()) until = std::min(until, script_[next_].at_s * 1000);
        now_ = std::max(now_, until) + 0.05;
    }

    static constexpr double period_ms = 1000.0 / 60;

private:
    CpuRenderer cpu_{2};
    std::optional<GentlePicture> gentle_;
    const PictureScaler as_rgb_{picture_width, picture_height};
    std::vector<Press> script_;
    size_t next_ = 0;
    double end_ms_;
    double now_ = 0, from_ms_ = 0, started_ms_ = 0;
    bool playing_ = false;
    std::vector<uint8_t> rendered_, held_;
    double shown_until_ms_ = 0;
};

TEST(GentleSeeking, KeysHeldDownNeverFlashOverTheLimit) {
    constexpr double repeat_s = 0.1;  // a key's repeat, held down
    struct Case {
        const char* name;
        double from_s;
        std::vector<Press> script;
        double end_s;
    };
    std::vector<Press> left, stepping{{0.5, Key::pause}};
    for (int k = 0; k < 50; ++k) left.push_back({1 + k * repeat_s, Key::back});
    // Paused in the opening's flicker, '.' and ',' pressed in turn as fast as keys repeat (30 a second).
    for (int k = 0; k < 90; ++k) stepping.push_back({1 + k / 30.0, k % 2 ? Key::step_back : Key::step_on});
    const Case cases[] = {
        {"Left held down from 165 s: a seek every 100 ms for 5 s, to the start and on it", 164, left, 6.5},
        {"paused at 11.5 s, '.' and ',' in turn 30 times a second for 3 s", 11, stepping, 4.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        flashes::Report reports[2];
        for (const bool gently : {false, true}) {
            Viewer viewer(gently, c.script, c.end_s);
            ShowRunner runner(reference_seed);
            runner.compose(frame_to_show(c.from_s * 1000, -1));
            const Watching watching{&viewer, false, {}};
            play_to_music(runner, viewer, viewer, viewer, [&] { viewer.play_from(c.from_s * 1000); }, [] { return false; },
                          watching);
            reports[gently] = viewer.seen.report();
        }
        ASSERT_FALSE(reports[0].failing().empty()) << "as drawn, the keys make the picture flash over the limit";
        for (const auto* s : reports[1].failing())
            for (size_t r = 0; r < flashes::readings.size(); ++r)
                if (flashes::readings[r].deciding() && s->by_reading[r].fails())
                    ADD_FAILURE() << "gently, second " << s->second << ", " << flashes::name_of(flashes::readings[r]) << ": "
                                  << s->by_reading[r].flashes << " flashes over " << s->by_reading[r].area * 100
                                  << " % of the screen";
    }
}

}  // namespace
