/*
 * Turns interleaved float samples into an Ogg Vorbis file. Samples pass through libvorbis analysis
 * into blocks, then packets, which the Ogg stream gathers into pages for the output file. One
 * Encoder holds the codec state for a single stream: headers first, then audio, then the end mark.
 * The result is built under a temporary name and renamed once complete.
 */
#include "tools/vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace lightshow::tools {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

class Encoder {
public:
    explicit Encoder(const VorbisSettings& s) {
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, s.channels, s.rate, s.quality) != 0) {
            // The destructor does not run when the constructor throws, so info_ is cleared by
            // hand.
            vorbis_info_clear(&info_);
            throw std::runtime_error("libvorbisenc refused the encoder settings");
        }
        vorbis_comment_init(&comment_);
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, 0x6c696768);  // fixed serial: the output is reproducible
    }
    ~Encoder() {
        // Teardown runs in reverse order of setup, since the block refers to dsp_ and dsp_ to
        // info_.
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void write(std::FILE* out, std::span<const float> samples, int channels) {
        ogg_packet id, comm, code;
        vorbis_analysis_headerout(&dsp_, &comment_, &id, &comm, &code);
        ogg_stream_packetin(&stream_, &id);
        ogg_stream_packetin(&stream_, &comm);
        ogg_stream_packetin(&stream_, &code);
        // Flushing here puts the headers on pages of their own, because Vorbis audio must begin on
        // a fresh page.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) put(out, page);

        const size_t frames = samples.size() / channels;
        constexpr size_t chunk = 4096;
        for (size_t at = 0; at < frames; at += chunk) {
            // The last chunk may be short: 10000 frames go in as 4096, 4096 and 1808.
            const size_t n = std::min(chunk, frames - at);
            float** buf = vorbis_analysis_buffer(&dsp_, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buf[c][i] = samples[(at + i) * channels + c];
            vorbis_analysis_wrote(&dsp_, static_cast<int>(n));
            drain(out);
        }
        // A count of zero tells libvorbis that the input has ended, so the drain gets the
        // remaining blocks and the last packet carries the end-of-stream flag.
        vorbis_analysis_wrote(&dsp_, 0);
        drain(out);
        while (ogg_stream_flush(&stream_, &page) != 0) put(out, page);
    }

private:
    // Moves out whatever the analysis has ready. Only full pages are written; a partly filled one
    // stays in stream_ until later packets or the final flush.
    void drain(std::FILE* out) {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
                ogg_stream_packetin(&stream_, &packet);
                while (ogg_stream_pageout(&stream_, &page) != 0) put(out, page);
            }
        }
    }
    static void put(std::FILE* out, const ogg_page& page) {
        if (std::fwrite(page.header, 1, page.header_len, out) != static_cast<size_t>(page.header_len) ||
            std::fwrite(page.body, 1, page.body_len, out) != static_cast<size_t>(page.body_len))
            throw std::runtime_error("cannot write the encoded stream");
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
};

}  // namespace

void write_ogg_vorbis(const std::string& path, std::span<const float> samples, const VorbisSettings& settings) {
    const std::string partial = path + ".partial";
    {
        std::unique_ptr<std::FILE, FileCloser> out(std::fopen(partial.c_str(), "wb"));
        if (!out) throw std::runtime_error("cannot open " + partial + " for writing");
        Encoder(settings).write(out.get(), samples, settings.channels);
        // Buffered bytes may fail only now, and FileCloser ignores the result of fclose.
        if (std::fflush(out.get()) != 0) throw std::runtime_error("cannot write " + partial);
    }
    // The scope above has closed the file; if encoding throws, this is not reached and path keeps
    // its former content.
    if (std::rename(partial.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot rename to " + path);
}

}  // namespace lightshow::tools
