// Plays one decoded sound once, on SDL's audio thread, from the moment it is started.
#pragma once

#include "platform/sound.h"

#include <cstdint>

class AudioOutput {
public:
    AudioOutput();  // never throws: without a device the show runs silent, with one warning on stderr
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Starts `sound` at once and keeps it until the output closes. The device is opened for the
    // sound's own rate and channel count, and SDL converts if the hardware differs.
    void play(Sound sound);

private:
    static void feed(void* self, uint8_t* out, int len);

    bool subsystem_ = false;
    uint32_t device_ = 0;
    Sound sound_;
    size_t at_ = 0;  // touched only by the audio thread once playing
};
