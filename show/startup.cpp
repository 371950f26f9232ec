#include "show/startup.h"

#include "platform/audio.h"
#include "platform/batch.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/report.h"
#include "platform/resources.h"
#include "platform/signals.h"
#include "platform/sound.h"
#include "show/pacing.h"
#include "show/show.h"
#include "show/show_runner.h"

#include <exception>
#include <future>
#include <string>
#include <thread>

namespace lightshow {

int run_lightshow() try {
    Resources resources;
    resources.add("rera.ogg", embedded_track());

    // Decoding is the longest step of start-up and needs nothing but the track's bytes (static
    // data): it runs while the display opens, and the track is taken from it where it is loaded.
    // The thread is detached so that a failure to open the display never waits for it.
    std::packaged_task<Sound(Bytes)> decode([](Bytes track) { return decode_vorbis(track); });
    std::future<Sound> decoding = decode.get_future();
    std::thread(std::move(decode), resources.open("incbin::rera.ogg")).detach();

    StopSignals signals;
    Platform platform;
    AudioOutput audio;
    Batch canvas;
    Pcg32 rng(0);

    Show show(canvas, rng);  // with its empty list
    Display display(canvas);
    canvas.set_blend(Blend::alpha);
    display.hide_pointer();
    rng = Pcg32(clock_ms::wall());

    audio.open(decoding.get());
    show.loop = LoopVars{};

    // The music starts as the first white frame reaches the screen, and the show follows it.
    ShowRunner runner(show, display);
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
