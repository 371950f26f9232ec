/*
 * Plays the music from one AudioBuffer and tells the time the listener hears. The JavaScript
 * halves share Module.music, which open replaces, so open comes before fill and start; start also
 * needs Module.audioContext to exist. The clock counts from what start records there.
 */
#include "page/web_audio.h"

#include <emscripten/emscripten.h>

#include <algorithm>

EM_JS(void, make_audio_buffer, (int channels, int frames, int rate), {
    const buffer = new AudioBuffer({length: frames, numberOfChannels: channels, sampleRate: rate});
    Module.music = {buffer: buffer, source: null, startedAt: 0, fromMs: 0};
});

// Frames [first, first + frames) of the interleaved samples at `pcm` (which start at frame 0).
EM_JS(void, fill_audio_buffer, (const int16_t* pcm, int channels, int first, int frames), {
    const buffer = Module.music.buffer;
    const samples = HEAP16.subarray((pcm >> 1) + first * channels, (pcm >> 1) + (first + frames) * channels);
    for (let c = 0; c < channels; ++c) {
        const out = buffer.getChannelData(c);
        // Channels are interleaved, so in stereo c = 1 reads samples 1, 3, 5; dividing by 32768
        // maps -32768 to -1 and 16384 to 0.5.
        for (let i = 0, j = c; i < frames; ++i, j += channels) out[first + i] = samples[j] / 32768;
    }
});

// A source node can be started only once, hence a new one each time. startedAt and fromMs tie the
// context's clock to the track: with from_s 61 and startedAt 10, context time 12.5 is heard as
// 63500 ms.
EM_JS(void, start_music, (double from_s), {
    const music = Module.music, context = Module.audioContext;
    music.source = context.createBufferSource();
    music.source.buffer = music.buffer;
    music.source.connect(context.destination);
    music.startedAt = context.currentTime;
    music.fromMs = from_s * 1000;
    music.source.start(music.startedAt, from_s);
});

EM_JS(void, stop_music, (), {
    const music = Module.music;
    if (!music || !music.source) return;
    music.source.stop();
    music.source.disconnect();
    music.source = null;
});

// The context time the listener hears now: the output timestamp where the browser gives one,
// else the context's own time less its output latency.
EM_JS(double, music_heard_ms, (), {
    const music = Module.music, context = Module.audioContext;
    if (!music || !music.source) return 0;
    const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
    const heard = stamp && stamp.contextTime > 0
        ? stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000
        : context.currentTime - (context.outputLatency || context.baseLatency || 0);
    return music.fromMs + Math.max(0, heard - music.startedAt) * 1000;
});

namespace lightshow {

void WebAudio::open(const Sound& sound) {
    make_audio_buffer(sound.channels, static_cast<int>(sound.frames()), static_cast<int>(sound.rate));
}

void WebAudio::fill(const Sound& sound, size_t first_frame, size_t last_frame) {
    fill_audio_buffer(sound.pcm.data(), sound.channels, static_cast<int>(first_frame), static_cast<int>(last_frame - first_frame));
}

void WebAudio::start(double from_s) {
    // Without this reset, a start from an earlier moment would keep reporting the later time
    // reached before.
    heard_ = 0;
    start_music(from_s);
}

void WebAudio::stop() { stop_music(); }

// music_heard_ms gives 0 once stopped, but the maximum holds the last time.
double WebAudio::heard_ms() { return heard_ = std::max(heard_, music_heard_ms()); }

}  // namespace lightshow
