// Plays the decoded track on SDL's audio thread, from any moment, and tells where it stands as
// heard; pauses, seeks and mutes with a few milliseconds' fade at each cut.
#pragma once

#include "sound/crossfade.h"
#include "sound/music_clock.h"
#include "sound/sound.h"

#include <cstdint>
#include <memory>

namespace lightshow {

class AudioOutput final : public Music {
public:
    AudioOutput();  // never throws: without a device the show runs silent, with one warning on stderr
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the device for the track `stream`, which `music` is decoding from its moment, paused.
    // The device is opened for the sound's own rate and channel count; SDL converts if the
    // hardware differs.
    void open(std::unique_ptr<Decoding> music, Bytes stream);
    const Decoding& music() const { return *music_; }  // the decoding that plays now
    // The music starts now, from where its decoding began.
    void start();
    // From the start of the track: follows the device's callbacks; without a device, the steady
    // clock from start().
    double heard_ms() override;
    // A moment the decoding has not reached, or before where it began, is decoded afresh from
    // there; the cut waits for its first half second.
    void play_from(double ms) override;
    void stand() override;
    void set_muted(bool muted) override;

    // Frames per callback: a small buffer keeps what the device holds, and so the clock's
    // uncertainty, near 12 ms.
    static constexpr int buffer_frames = 512;

private:
    static void feed(void* self, uint8_t* out, int len);
    // Under the device's lock: a cut from what would play next.
    void cut();
    size_t sample_at(double ms) const;

    bool subsystem_ = false;
    uint32_t device_ = 0;
    std::unique_ptr<Decoding> music_;
    Bytes stream_;
    // Touched by the audio thread once playing, and otherwise only under the device's lock.
    size_t at_ = 0;  // samples played
    Crossfade fade_;
    bool muted_ = false, standing_ = false;
    std::unique_ptr<DeviceClock> clock_;
    double held_frames_ = 0;  // what the device holds between taking a frame and playing it
    double started_ms_ = -1;
    double from_ms_ = 0;   // where the music started in the track, at the last cut
    double stood_ms_ = 0;  // where it stands, paused
};

}  // namespace lightshow
