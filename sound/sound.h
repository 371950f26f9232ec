// Decoding an Ogg Vorbis stream from memory into 16-bit signed interleaved PCM: whole, a stretch
// at a time, or on a thread of its own while it is played.
#pragma once

#include "base/resources.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace lightshow {

struct SoundError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A vector whose new elements are left uninitialised: the decoder writes every one of them, and
// zero-filling 28 MB first would only cost page faults twice.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct Sound {
    int channels = 0;
    long rate = 0;
    std::vector<int16_t, UninitialisedAllocator<int16_t>> pcm;  // interleaved

    size_t frames() const { return channels ? pcm.size() / channels : 0; }
};

// Throws SoundError when the block is not a complete, intact Ogg Vorbis stream. The stream is
// decoded in `parts` stretches at once (0: one per core, long streams only); the samples are the
// same as from one sequential decode.
Sound decode_vorbis(Bytes stream, int parts = 0);

class VorbisFile;

// A stream decoded from its start (or from a later frame) a stretch at a time, by whoever calls
// next(): for a program that has no threads to spare (a browser's), or the thread of a Decoding.
class StretchDecoder {
public:
    // Checks the stream whole, as decode_vorbis does, and throws SoundError when it fails.
    // Decoding begins `from_s` seconds in (at the frame of that moment; past the end, at the
    // end); the samples before it are left undefined.
    explicit StretchDecoder(Bytes stream, double from_s = 0);
    ~StretchDecoder();
    StretchDecoder(const StretchDecoder&) = delete;
    StretchDecoder& operator=(const StretchDecoder&) = delete;

    // Sized whole from the start; its samples (interleaved) are final from where it began up to decoded().
    const Sound& sound() const { return sound_; }
    size_t decoded() const { return static_cast<size_t>(frames_ * sound_.channels); }
    size_t begun() const { return static_cast<size_t>(from_ * sound_.channels); }  // the first sample decoded
    bool done() const { return frames_ == total_; }
    // Decodes up to `frames` more; throws SoundError when the stream fails.
    void next(int64_t frames);

private:
    Sound sound_;
    int64_t total_ = 0, from_ = 0, frames_ = 0;
    std::unique_ptr<VorbisFile> file_;
};

// A stream decoded from its start on a thread of its own, a second at a time, so that it can be
// played as soon as its first stretch is there: the samples before ready() are final, and the
// same as decode_vorbis gives. Decoding runs far faster than playing, so playback never reaches
// the mark before the end.
class Decoding {
public:
    // Checks the stream whole, as decode_vorbis does, and throws SoundError at once when it fails.
    // Decoding begins `from_s` seconds in.
    explicit Decoding(Bytes stream, double from_s = 0);
    double from_s() const { return from_s_; }  // the moment it was asked to begin at
    ~Decoding();  // stops after the stretch in hand
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;

    // Sized whole from the start; its samples (interleaved) are final from where it began up to ready().
    const Sound& sound() const { return decoder_.sound(); }
    size_t ready() const { return ready_.load(std::memory_order_acquire); }
    size_t begun() const { return decoder_.begun(); }  // the first sample decoded
    // Blocks until `samples` are ready (or all of them); throws the SoundError that stopped the decoding.
    void wait_for(size_t samples) const;
    // Throws the SoundError that stopped the decoding, if one did.
    void check() const;

private:
    StretchDecoder decoder_;
    double from_s_;
    std::atomic<size_t> ready_{0};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable progress_;
    std::exception_ptr error_;  // what stopped the decoding, if anything did
    std::thread thread_;
};

}  // namespace lightshow
