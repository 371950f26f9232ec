#include "desktop/startup.h"

#include "assets/embedded_track.h"
#include "base/clock.h"
#include "base/report.h"
#include "base/signals.h"
#include "desktop/audio.h"
#include "desktop/display.h"
#include "desktop/platform.h"
#include "runner/pacing.h"
#include "runner/show_runner.h"
#include "sound/track.h"

#include <exception>
#include <future>
#include <string>
#include <thread>

namespace lightshow {

int run_lightshow(bool gentle) try {
    // Decoding is the longest step of start-up and needs nothing but the track's bytes (static
    // data): it runs while the display opens. The thread is detached so that a failure to open
    // the display never waits for it.
    std::packaged_task<Sound(Bytes)> decode([](Bytes track) { return decode_track(track); });
    std::future<Sound> decoding = decode.get_future();
    std::thread(std::move(decode), embedded_track()).detach();

    StopSignals signals;
    Platform platform;
    AudioOutput audio;
    Display display;
    display.hide_pointer();
    display.set_gentle(gentle);
    ShowRunner runner(clock_ms::wall());
    audio.open(decoding.get());

    // The music starts as the first white frame reaches the screen, and the show follows it.
    SteadyClock clock;
    play_to_music(runner, display, clock, audio, [&] { audio.start(); }, [] { return StopSignals::received() != 0; });
    return StopSignals::received() ? 128 + StopSignals::received() : 0;
} catch (const SoundError& e) {
    report_error(std::string("lightshow: cannot decode the soundtrack: ") + e.what());
    return 1;
} catch (const std::exception& e) {
    report_error(std::string("lightshow: ") + e.what());
    return 1;
}

}  // namespace lightshow
