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
#include <string>

namespace lightshow {

int run_lightshow(bool gentle) try {
    // The track is decoded from its start on a thread of its own while the display opens; the
    // music can start once its first seconds are there.
    const Decoding music(track_bytes(embedded_track()));
    StopSignals signals;
    Platform platform;
    AudioOutput audio;
    Display display;
    display.hide_pointer();
    display.set_gentle(gentle);
    ShowRunner runner(clock_ms::wall());
    audio.open(music);

    // The music starts as the first white frame reaches the screen, and the show follows it.
    SteadyClock clock;
    const auto start_music = [&] {
        music.wait_for(music.sound().rate * music.sound().channels * 2);  // its first two seconds
        audio.start();
    };
    play_to_music(runner, display, clock, audio, start_music, [&] {
        music.check();  // a track that stops decoding ends the show with its fault
        return StopSignals::received() != 0;
    });
    return StopSignals::received() ? 128 + StopSignals::received() : 0;
} catch (const SoundError& e) {
    report_error(std::string("lightshow: cannot decode the soundtrack: ") + e.what());
    return 1;
} catch (const std::exception& e) {
    report_error(std::string("lightshow: ") + e.what());
    return 1;
}

}  // namespace lightshow
