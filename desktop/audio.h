// Plays one decoded sound once, on SDL's audio thread, and tells where it stands as heard.
#pragma once

#include "sound/music_clock.h"
#include "sound/sound.h"

#include <cstdint>
#include <memory>

namespace lightshow {

class AudioOutput final : public MusicClock {
public:
    AudioOutput();  // never throws: without a device the show runs silent, with one warning on stderr
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the device for the music being decoded, paused; `music` must outlive the output.
    // The device is opened for the sound's own rate and channel count; SDL converts if the
    // hardware differs.
    void open(const Decoding& music);
    // The music starts now, from where its decoding began.
    void start();
    // From the start of the track: follows the device's callbacks; without a device, the steady
    // clock from start().
    double heard_ms() override;

    // Frames per callback: a small buffer keeps what the device holds, and so the clock's
    // uncertainty, near 12 ms.
    static constexpr int buffer_frames = 512;

private:
    static void feed(void* self, uint8_t* out, int len);

    bool subsystem_ = false;
    uint32_t device_ = 0;
    const Decoding* music_ = nullptr;
    size_t at_ = 0;  // bytes played; touched only by the audio thread once playing
    std::unique_ptr<DeviceClock> clock_;
    double started_ms_ = -1;
    double from_ms_ = 0;  // where the music starts in the track
};

}  // namespace lightshow
