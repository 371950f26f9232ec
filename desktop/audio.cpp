#include "desktop/audio.h"

#include "base/clock.h"
#include "desktop/quiet_sound_library.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace lightshow {

AudioOutput::AudioOutput() {
    quiet_sound_library();
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystem_) std::fprintf(stderr, "lightshow: no audio (%s); the show runs silent\n", SDL_GetError());
}

AudioOutput::~AudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::open(const Decoding& music) {
    if (device_) return;
    music_ = &music;
    const Sound& sound = music.sound();
    at_ = music.begun() * sizeof(int16_t);
    from_ms_ = music.from_s() * 1000;  // past the music's end, the silence after it counts
    if (!subsystem_) return;

    SDL_AudioSpec want{};
    want.freq = static_cast<int>(sound.rate);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<uint8_t>(sound.channels);
    want.samples = buffer_frames;
    want.callback = &AudioOutput::feed;
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);  // no changes allowed: SDL converts
    if (!device_) {
        std::fprintf(stderr, "lightshow: no audio device (%s); the show runs silent\n", SDL_GetError());
        return;
    }
    clock_ = std::make_unique<DeviceClock>(double(sound.rate), double(got.samples));
}

void AudioOutput::start() {
    started_ms_ = clock_ms::monotonic();
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

double AudioOutput::heard_ms() {
    if (started_ms_ < 0) return 0;
    const double now = clock_ms::monotonic();
    return from_ms_ + (clock_ ? clock_->heard_ms(now) : now - started_ms_);
}

void AudioOutput::feed(void* self, uint8_t* out, int len) {
    const double asked_ms = clock_ms::monotonic();
    auto& a = *static_cast<AudioOutput*>(self);
    const Sound& sound = a.music_->sound();
    const auto* data = reinterpret_cast<const uint8_t*>(sound.pcm.data());
    const size_t ready = a.music_->ready() * sizeof(int16_t);
    const size_t n = std::min(static_cast<size_t>(len), ready - a.at_);
    std::memcpy(out, data + a.at_, n);
    std::memset(out + n, 0, static_cast<size_t>(len) - n);  // after the end: silence, never a restart
    a.at_ += n;
    // Silence after the end counts too: the clock runs on to the show's end.
    a.clock_->took(len / static_cast<int>(sizeof(int16_t) * sound.channels), asked_ms);
}

}  // namespace lightshow
