#include "desktop/audio.h"

#include "base/clock.h"
#include "desktop/quiet_sound_library.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace lightshow {

namespace {

// A decoding that plays on past the point asked for is waited for when it is this near.
constexpr double near_s = 5;
// A cut waits for this much of the music after it.
constexpr double cut_ready_s = 0.5;

}  // namespace

AudioOutput::AudioOutput() {
    quiet_sound_library();
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystem_) std::fprintf(stderr, "lightshow: no audio (%s); the show runs silent\n", SDL_GetError());
}

AudioOutput::~AudioOutput() {
    // Closed first: closing ends the callbacks, which use this object's clock and the borrowed
    // music.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::open(std::unique_ptr<Decoding> music, Bytes stream) {
    if (device_) return;
    music_ = std::move(music);
    stream_ = stream;
    const Sound& sound = music_->sound();
    at_ = music_->begun();
    from_ms_ = music_->from_s() * 1000;  // past the music's end, the silence after it counts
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
    held_frames_ = double(got.samples);
    clock_ = std::make_unique<DeviceClock>(double(sound.rate), held_frames_);
}

void AudioOutput::start() {
    started_ms_ = clock_ms::monotonic();
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

double AudioOutput::heard_ms() {
    if (started_ms_ < 0) return 0;
    if (standing_) return stood_ms_;
    const double now = clock_ms::monotonic();
    return from_ms_ + (clock_ ? clock_->heard_ms(now) : now - started_ms_);
}

size_t AudioOutput::sample_at(double ms) const {
    const Sound& sound = music_->sound();
    return std::min(size_t(ms / 1000 * double(sound.rate)) * size_t(sound.channels), sound.pcm.size());
}

void AudioOutput::cut() {
    const Sound& sound = music_->sound();
    const size_t ready = music_->ready();
    const bool audible = started_ms_ >= 0 && !muted_ && !standing_ && ready > at_;
    const size_t frames = audible ? (ready - at_) / size_t(sound.channels) : 0;
    fade_.cut(sound.pcm.data() + at_, frames, sound.channels);
}

void AudioOutput::play_from(double ms) {
    const size_t sample = sample_at(ms);
    const Sound& sound = music_->sound();
    const size_t near = size_t(near_s * double(sound.rate)) * size_t(sound.channels);
    std::unique_ptr<Decoding> fresh;
    if (sample < music_->begun() || sample > music_->ready() + near) fresh = std::make_unique<Decoding>(stream_, ms / 1000);
    const Decoding& next = fresh ? *fresh : *music_;
    next.wait_for(sample + size_t(cut_ready_s * double(sound.rate)) * size_t(sound.channels));
    if (device_) SDL_LockAudioDevice(device_);
    cut();
    if (fresh) std::swap(music_, fresh);
    at_ = std::max(sample, music_->begun());
    from_ms_ = ms;
    standing_ = false;
    if (clock_) clock_ = std::make_unique<DeviceClock>(double(sound.rate), held_frames_);
    started_ms_ = clock_ms::monotonic();
    if (device_) {
        SDL_UnlockAudioDevice(device_);
        SDL_PauseAudioDevice(device_, 0);
    }
}  // the decoding cut from, if any, stops here

void AudioOutput::stand() {
    if (standing_) return;
    stood_ms_ = heard_ms();
    if (!device_) {
        standing_ = true;
        return;
    }
    SDL_LockAudioDevice(device_);
    cut();
    standing_ = true;
    SDL_UnlockAudioDevice(device_);
    // Once the fade is handed over the device stops asking: a paused show takes no CPU for it.
    const double handed_ms = double(Crossfade::frames + 2 * buffer_frames) * 1000 / double(music_->sound().rate);
    clock_ms::sleep_until(clock_ms::monotonic() + handed_ms);
    SDL_PauseAudioDevice(device_, 1);
}

void AudioOutput::set_muted(bool muted) {
    if (device_) SDL_LockAudioDevice(device_);
    if (muted != muted_) cut();
    muted_ = muted;
    if (device_) SDL_UnlockAudioDevice(device_);
}

void AudioOutput::feed(void* self, uint8_t* out, int len) {
    const double asked_ms = clock_ms::monotonic();
    auto& a = *static_cast<AudioOutput*>(self);
    const Sound& sound = a.music_->sound();
    const size_t asked = static_cast<size_t>(len) / sizeof(int16_t), ready = a.music_->ready();
    auto* samples = reinterpret_cast<int16_t*>(out);
    // After the end: silence, never a restart. Paused or muted: silence, and paused the music stands.
    const size_t n = a.standing_ ? 0 : std::min(asked, ready > a.at_ ? ready - a.at_ : 0);
    std::memcpy(samples, sound.pcm.data() + a.at_, n * sizeof(int16_t));
    std::fill(samples + n, samples + asked, int16_t(0));
    if (a.muted_) std::fill(samples, samples + asked, int16_t(0));
    a.fade_.mix(samples, asked / size_t(sound.channels));
    if (a.standing_) return;
    a.at_ += n;
    // Silence after the end counts too: the clock runs on to the show's end.
    a.clock_->took(static_cast<int64_t>(asked / size_t(sound.channels)), asked_ms);
}

}  // namespace lightshow
