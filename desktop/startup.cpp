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
#include <memory>
#include <string>
#include <thread>

namespace lightshow {

int run_lightshow(const ShowOptions& options) try {
    // The track is decoded from the moment asked for on a thread of its own while the display
    // opens; the music can start once its first seconds are there.
    const Bytes stream = track_bytes(embedded_track());
    auto music = std::make_unique<Decoding>(stream, options.from_s);
    // A show from a later moment runs the passes before it (undrawn) while the display opens.
    const auto new_seed = [&] { return options.seed.value_or(clock_ms::wall()); };
    ShowRunner runner(new_seed());
    std::jthread bringing([&] { runner.compose(frame_to_show(options.from_s * 1000, runner.frame())); });
    StopSignals signals;
    Platform platform;
    AudioOutput audio;
    Display display(Placement{options.screen, options.window, options.window_width, options.window_height}, options.gentle);
    if (!options.window) display.hide_pointer();
    bringing.join();
    audio.open(std::move(music), stream);
    DelayedMusic heard(audio, options.audio_delay_ms);

    // The music starts as the first frame reaches the screen, and the show follows it.
    SteadyClock clock;
    const auto start_music = [&] {
        const Decoding& m = audio.music();
        m.wait_for(m.begun() + m.sound().rate * m.sound().channels * 2);  // its first two seconds
        audio.start();
    };
    const Watching watching{&display, options.loop, new_seed};
    play_to_music(
        runner, display, clock, heard, start_music,
        [&] {
            audio.music().check();  // a track that stops decoding ends the show with its fault
            return StopSignals::received() != 0;
        },
        watching);
    return StopSignals::received() ? 128 + StopSignals::received() : 0;
} catch (const NoSuchScreen& e) {
    report_error(std::string("lightshow: ") + e.what());
    return UsageError::status;
} catch (const SoundError& e) {
    report_error(std::string("lightshow: cannot decode the soundtrack: ") + e.what());
    return 1;
} catch (const std::exception& e) {
    report_error(std::string("lightshow: ") + e.what());
    return 1;
}

}  // namespace lightshow
