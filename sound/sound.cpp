#include "sound/sound.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

namespace lightshow {

namespace {

struct MemoryReader {
    Bytes data;
    size_t at = 0;
};

size_t read_cb(void* dst, size_t size, size_t count, void* src) {
    auto& r = *static_cast<MemoryReader*>(src);
    if (size == 0) return 0;
    const size_t n = std::min(count, (r.data.size() - r.at) / size);
    std::memcpy(dst, r.data.data() + r.at, n * size);
    r.at += n * size;
    return n;
}

int seek_cb(void* src, ogg_int64_t offset, int whence) {
    auto& r = *static_cast<MemoryReader*>(src);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(r.at);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(r.data.size());
    else if (whence != SEEK_SET) return -1;
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(r.data.size())) return -1;
    r.at = static_cast<size_t>(to);
    return 0;
}

long tell_cb(void* src) { return static_cast<long>(static_cast<MemoryReader*>(src)->at); }

// vorbisfile quietly skips damaged pages and decodes what is left of a cut stream, so the
// container is checked whole first: every byte in an intact page, one logical stream, page
// numbers without a gap, and an end-of-stream page last. CRCs make this cheap and thorough.
const char* container_fault(Bytes stream) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buf = ogg_sync_buffer(&sync, static_cast<long>(stream.size()));
    if (!stream.empty()) std::memcpy(buf, stream.data(), stream.size());
    ogg_sync_wrote(&sync, static_cast<long>(stream.size()));
    const char* fault = nullptr;
    ogg_page page;
    size_t consumed = 0;
    long expected_page = 0;
    int serial = 0;
    bool ended = false;
    while (!fault) {
        const long n = ogg_sync_pageseek(&sync, &page);
        if (n == 0) break;
        if (n < 0) {
            fault = "damaged data: a page fails its checksum or the stream holds garbage";
        } else if (ended) {
            fault = "data after the end of the stream";
        } else if (expected_page == 0 ? (serial = ogg_page_serialno(&page), ogg_page_pageno(&page) != 0)
                                      : ogg_page_serialno(&page) != serial || ogg_page_pageno(&page) != expected_page) {
            fault = "pages are missing or belong to another stream";
        } else {
            ++expected_page;
            ended = ogg_page_eos(&page) != 0;
            consumed += static_cast<size_t>(n);
        }
    }
    ogg_sync_clear(&sync);
    if (!fault && (consumed != stream.size() || !ended)) fault = "stream is truncated";
    return fault;
}

std::string describe(int err) {
    switch (err) {
        case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
        case OV_EBADHEADER: return "damaged Vorbis header";
        case OV_EVERSION: return "unsupported Vorbis version";
        case OV_EREAD: return "read error";
        case OV_EFAULT: return "decoder fault";
        case OV_HOLE: return "damaged or missing data inside the stream";
        case OV_EBADLINK: return "damaged link between stream sections";
        default: return "cannot decode (error " + std::to_string(err) + ")";
    }
}

}  // namespace

class VorbisFile {
public:
    explicit VorbisFile(Bytes stream) : reader_{stream} {
        const ov_callbacks cb{read_cb, seek_cb, nullptr, tell_cb};
        if (const int err = ov_open_callbacks(&reader_, &file_, nullptr, 0, cb); err != 0)
            throw SoundError(describe(err));
    }
    ~VorbisFile() { ov_clear(&file_); }
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    OggVorbis_File* get() { return &file_; }

private:
    MemoryReader reader_;
    OggVorbis_File file_{};
};

namespace {

// A decoded sample in 16 bits: times 32768, rounded to nearest with ties to even, clipped. This
// is what vorbisfile's own ov_read does on x86-64; done here, every target gets the same samples
// (built for WebAssembly, vorbisfile would round ties up).
int16_t to_16_bits(float sample) {
    return static_cast<int16_t>(std::clamp(std::lrint(sample * 32768.f), -32768L, 32767L));
}

// Decodes the next `count` frames of an open stream into `dst` (interleaved).
void decode_frames(OggVorbis_File* f, int64_t count, int channels, int16_t* dst) {
    int64_t left = count;
    int section = 0;
    while (left > 0) {
        float** pcm = nullptr;
        const long n = ov_read_float(f, &pcm, static_cast<int>(std::min<int64_t>(left, 4096)), &section);
        if (n < 0) throw SoundError(describe(static_cast<int>(n)));
        if (n == 0) break;
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) *dst++ = to_16_bits(pcm[c][i]);
        left -= n;
    }
    if (left != 0) throw SoundError("stream ended before its stated length");
}

// Brings an open stream to frame `first`: decoding from there gives the samples a sequential
// decode does.
void seek_to(OggVorbis_File* f, int64_t first) {
    if (first > 0)
        if (const int err = ov_pcm_seek(f, first); err != 0) throw SoundError(describe(err));
}

// Decodes frames [first, last) of an open stream into `out` (interleaved, from frame 0).
void decode_part(OggVorbis_File* f, int64_t first, int64_t last, int channels, int16_t* out) {
    seek_to(f, first);
    decode_frames(f, last - first, channels, out + first * channels);
}

// Opens a stream that passes every check; `sound` gets its format and room for all its samples.
std::unique_ptr<VorbisFile> open_checked(Bytes stream, Sound& sound, int64_t& total) {
    if (stream.size() < 4 || std::memcmp(stream.data(), "OggS", 4) != 0) throw SoundError("not an Ogg stream");
    if (const char* fault = container_fault(stream)) throw SoundError(fault);
    auto vf = std::make_unique<VorbisFile>(stream);
    OggVorbis_File* f = vf->get();
    if (ov_streams(f) != 1) throw SoundError("more than one logical stream");
    const vorbis_info* info = ov_info(f, -1);
    total = ov_pcm_total(f, -1);
    if (!info || total < 0) throw SoundError("cannot tell the stream's length");
    if (info->channels < 1 || info->rate < 1) throw SoundError("no channels or no sample rate");
    // A damaged or hostile stream can claim any length; nothing real needs 1 GiB of samples.
    if (static_cast<double>(total) * info->channels * sizeof(int16_t) > double(1 << 30))
        throw SoundError("stream claims an implausible length");
    sound.channels = info->channels;
    sound.rate = info->rate;
    sound.pcm.resize(static_cast<size_t>(total) * sound.channels);
    return vf;
}

}  // namespace

Sound decode_vorbis(Bytes stream, int parts) {
    Sound sound;
    int64_t total = 0;
    const auto vf = open_checked(stream, sound, total);
    OggVorbis_File* f = vf->get();
    if (parts <= 0) {  // stretches of at least ten seconds, one per core
        const auto cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        parts = static_cast<int>(std::clamp<int64_t>(total / (10 * sound.rate), 1, cores));
    }
    std::vector<std::thread> helpers;
    std::vector<std::exception_ptr> errors(parts);
    // The first stretch reuses the stream opened above; each other one opens its own.
    auto run = [&](int i) {
        try {
            const int64_t first = total * i / parts, last = total * (i + 1) / parts;
            if (i == 0) {
                decode_part(f, first, last, sound.channels, sound.pcm.data());
            } else {
                VorbisFile own(stream);
                decode_part(own.get(), first, last, sound.channels, sound.pcm.data());
            }
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    for (int i = 1; i < parts; ++i) helpers.emplace_back(run, i);
    run(0);
    for (auto& t : helpers) t.join();
    for (const auto& e : errors)
        if (e) std::rethrow_exception(e);
    return sound;
}

StretchDecoder::StretchDecoder(Bytes stream, double from_s) : file_(open_checked(stream, sound_, total_)) {
    if (!(from_s >= 0)) throw SoundError("asked to begin before the stream");
    const auto from = std::min(total_, static_cast<int64_t>(std::floor(std::min(from_s, 1e9) * double(sound_.rate))));
    seek_to(file_->get(), from);
    from_ = frames_ = from;
}

StretchDecoder::~StretchDecoder() = default;

void StretchDecoder::next(int64_t frames) {
    const int64_t n = std::min(frames, total_ - frames_);
    decode_frames(file_->get(), n, sound_.channels, sound_.pcm.data() + frames_ * sound_.channels);
    frames_ += n;
}

Decoding::Decoding(Bytes stream, double from_s) : decoder_(stream, from_s), from_s_(from_s) {
    ready_ = decoder_.decoded();
    thread_ = std::thread([this] {
        try {
            while (!decoder_.done() && !stop_) {
                decoder_.next(decoder_.sound().rate);  // a second at a time
                std::lock_guard lock(mutex_);
                ready_.store(decoder_.decoded(), std::memory_order_release);
                progress_.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(mutex_);
            error_ = std::current_exception();
            progress_.notify_all();
        }
    });
}

Decoding::~Decoding() {
    stop_ = true;
    thread_.join();
}

void Decoding::wait_for(size_t samples) const {
    std::unique_lock lock(mutex_);
    samples = std::min(samples, sound().pcm.size());
    progress_.wait(lock, [&] { return error_ || ready() >= samples; });
    if (error_) std::rethrow_exception(error_);
}

void Decoding::check() const {
    std::lock_guard lock(mutex_);
    if (error_) std::rethrow_exception(error_);
}

}  // namespace lightshow
