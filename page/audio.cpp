#include "page/audio.h"

#include "page/page.h"

#include <emscripten/emscripten.h>

EM_JS(void, make_music, (int rate), {
    // Each playing goes out through a gain of its own, which fades in at the start and out at a
    // cut (a seek, a pause, the end) over `fade` seconds, so that no cut clicks; muted, to 0.
    const music = {rate: rate, stretches: [], sources: [], startedAt: 0, fromFrame: 0, playing: false, out: null,
                   muted: Module.music ? Module.music.muted : false, fade: 0.006};
    // A stretch starts where its first frame falls after the start; one that began before the
    // start plays from there, one that comes late from where the music stands now.
    music.schedule = stretch => {
        const context = Module.audioContext, end = stretch.first + stretch.buffer.length;
        if (end <= music.fromFrame) return;
        let when = music.startedAt + (stretch.first - music.fromFrame) / rate, offset = 0;
        if (when < music.startedAt) {
            offset = (music.fromFrame - stretch.first) / rate;
            when = music.startedAt;
        }
        if (when < context.currentTime && context.state === "running") {
            offset += context.currentTime - when;
            when = context.currentTime;
        }
        const source = context.createBufferSource();
        source.buffer = stretch.buffer;
        source.connect(music.out);
        source.start(when, offset);
        music.sources.push(source);
    };
    Module.music = music;
});

// Frames [first, first + frames) of the interleaved samples at `pcm` (which start at frame 0).
EM_JS(void, add_stretch, (const int16_t* pcm, int channels, int first, int frames), {
    const music = Module.music;
    const buffer = new AudioBuffer({length: frames, numberOfChannels: channels, sampleRate: music.rate});
    const samples = HEAP16.subarray((pcm >> 1) + first * channels, (pcm >> 1) + (first + frames) * channels);
    for (let c = 0; c < channels; ++c) {
        const out = buffer.getChannelData(c);
        for (let i = 0, j = c; i < frames; ++i, j += channels) out[i] = samples[j] / 32768;
    }
    const stretch = {first: first, buffer: buffer};
    music.stretches.push(stretch);
    if (music.playing) music.schedule(stretch);
});

// Returns the context's time, in ms, at which the music starts: a moment ahead, as the time a
// task reads may be that long behind the context's own (Firefox updates it every few tens of ms),
// and music set to start at a time already past would start late.
EM_JS(double, start_music, (double from_s), {
    const music = Module.music, lead = 0.05;
    music.startedAt = Module.audioContext.currentTime + lead;
    music.startedAtPageMs = performance.now();  // for the page's tests: when that was read
    music.ranFrom = music.outputLatency = undefined;
    music.fromFrame = Math.round(from_s * music.rate);
    music.out = Module.audioContext.createGain();
    music.out.gain.setValueAtTime(0, music.startedAt);
    music.out.gain.linearRampToValueAtTime(music.muted ? 0 : 1, music.startedAt + music.fade);
    music.out.connect(Module.audioContext.destination);
    music.playing = true;
    music.stretches.forEach(music.schedule);
    return music.startedAt * 1000;
});

EM_JS(void, stop_music, (), {
    const music = Module.music;
    if (!music) return;
    const out = music.out, end = Module.audioContext.currentTime + music.fade;
    if (out) {
        out.gain.cancelScheduledValues(0);
        out.gain.setValueAtTime(out.gain.value, Module.audioContext.currentTime);
        out.gain.linearRampToValueAtTime(0, end);
        setTimeout(() => out.disconnect(), 100);
    }
    for (const source of music.sources) source.stop(end);
    music.sources = [];
    music.out = null;
    music.playing = false;
});

EM_JS(void, mute_music, (int muted), {
    const music = Module.music, t = Module.audioContext.currentTime;
    music.muted = muted !== 0;
    if (!music.out) return;
    music.out.gain.cancelScheduledValues(0);
    music.out.gain.setValueAtTime(music.out.gain.value, t);
    music.out.gain.linearRampToValueAtTime(music.muted ? 0 : 1, t + music.fade);
});

// What the context says of its output now: the page's clock, whether it runs, its time, its
// latency and its output timestamp, into `out` in that order. The latency is asked once a viewing,
// when the context has run a second of it, and the timestamp only where the context offers no
// latency (its stamp then takes the latency into account: WebKit's). Firefox (ESR 153, PulseAudio)
// has been seen to hang the page for good when asked either, in about one viewing in fifteen and
// most often while its output starts: there neither is asked, and the picture leads the sound by
// the output's latency, a few tens of ms.
EM_JS(void, read_audio, (double* out), {
    const context = Module.audioContext, music = Module.music, running = context.state === "running";
    const asks = navigator.userAgent.indexOf("Firefox/") < 0;
    if (running && music.ranFrom === undefined) music.ranFrom = context.currentTime;
    if (running && music.outputLatency === undefined && context.currentTime - music.ranFrom >= 1)
        music.outputLatency = !asks ? 0 : "outputLatency" in context ? context.outputLatency : null;
    const latency = music.outputLatency || context.baseLatency || 0;
    const stamp = music.outputLatency === null && context.getOutputTimestamp ? context.getOutputTimestamp() : null;
    HEAPF64.set([performance.now(), running ? 1 : 0, context.currentTime * 1000, latency * 1000, stamp ? 1 : 0,
                 stamp ? stamp.contextTime * 1000 : 0, stamp ? stamp.performanceTime : 0], out >> 3);
});

EM_JS(void, note_heard, (double ms, double latency_ms), {
    Module.music.heardMs = ms;
    Module.music.heardAt = performance.now();
    Module.music.latencyMs = latency_ms;
});

namespace lightshow {

void PageAudio::open(const Sound& sound) { make_music(static_cast<int>(sound.rate)); }

void PageAudio::add(const Sound& sound, size_t first_frame, size_t last_frame) {
    add_stretch(sound.pcm.data(), sound.channels, static_cast<int>(first_frame), static_cast<int>(last_frame - first_frame));
}

void PageAudio::start(double from_s) {
    told_silent_ = false;
    standing_ = false;
    const double start_context_ms = start_music(from_s);
    clock_.start(emscripten_get_now(), start_context_ms, from_s * 1000);
}

void PageAudio::stop() { stop_music(); }

void PageAudio::play_from(double ms) {
    stop_music();
    start(ms / 1000);
}

void PageAudio::stand() {
    stood_ms_ = heard_ms();
    standing_ = true;
    stop_music();
}

void PageAudio::set_muted(bool muted) { mute_music(muted ? 1 : 0); }

double PageAudio::heard_ms() {
    if (standing_) return stood_ms_;
    double v[7];
    read_audio(v);
    const AudioReading reading{v[0], v[1] != 0, v[2], v[3], v[4] != 0, v[5], v[6]};
    const double heard = clock_.heard_ms(reading);
    note_heard(heard, reading.latency_ms);  // where the page's own tests find the music the show follows
    if (clock_.silent() && !told_silent_) {
        told_silent_ = true;
        stop_music();  // a context that starts after all would be out of step
        page_says(PageNews::silent);
    }
    return heard;
}

}  // namespace lightshow
