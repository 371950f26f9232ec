/*
 * Tests the path from embedded bytes to decoded samples: the resource store hands out the track by
 * name, and the decoder turns Ogg Vorbis bytes into interleaved 16-bit samples, all at once, in
 * parts or in the background. Signals with known length and loudness are encoded on the spot to
 * check the result. Damaged copies of such a stream must end in a SoundError.
 */
#include "assets/embedded_track.h"
#include "base/resources.h"
#include "sound/sound.h"
#include "tools/file_bytes.h"
#include "tools/vorbis_writer.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace lightshow;

namespace {

// The four bytes that begin every Ogg page, used below to find the last page of a stream.
constexpr std::byte kOggS[] = {std::byte{'O'}, std::byte{'g'}, std::byte{'g'}, std::byte{'S'}};

// Two seconds of stereo, the left channel `left(i)`, the right `right(i)`, encoded by the same
// encoder the build uses.
template <class Left, class Right>
std::vector<std::byte> stereo_stream(Left left, Right right) {
    // 44100 * 2 * 2 = 176400 values, which is 88200 frames of two channels.
    std::vector<float> pcm(44100 * 2 * 2);
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        pcm[2 * i] = left(i);
        pcm[2 * i + 1] = right(i);
    }
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::string path = (std::filesystem::temp_directory_path() / ("lightshow-test-" + std::to_string(getpid()) + ".ogg")).string();
    tools::write_ogg_vorbis(path, pcm, {});
    auto b = tools::file_bytes(path);
    std::filesystem::remove(path);
    return b;
}

float tone(size_t i, double step) { return 0.3f * static_cast<float>(std::sin(double(i) * step)); }

// A short stereo tone.
const std::vector<std::byte>& small_stream() {
    // Encoded on first use and then shared, so tests that damage the stream must work on a copy.
    static const std::vector<std::byte> bytes =
        stereo_stream([](size_t i) { return tone(i, 0.05); }, [](size_t i) { return tone(i, 0.07); });
    return bytes;
}

}  // namespace

TEST(Resources, IncbinLocatorYieldsTheEmbeddedBytesWhole) {
    Resources store;
    store.add("rera.ogg", embedded_track());
    const Bytes got = store.open("incbin::rera.ogg");
    // This path must name the same file the build embedded, or the comparison fails.
    const std::vector<std::byte> file = tools::file_bytes(LIGHTSHOW_TRACK_PATH);
    ASSERT_EQ(got.size(), file.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), file.begin()));
}

TEST(Resources, UnknownNamesAndPrefixesAreRefusedWithAReason) {
    Resources store;
    store.add("rera.ogg", embedded_track());
    // Covers an unknown name, an unknown prefix, no prefix, nothing at all, and a prefix without a
    // name.
    for (const char* locator : {"incbin::other.ogg", "file::rera.ogg", "rera.ogg", "", "incbin::"}) {
        try {
            store.open(locator);
            ADD_FAILURE() << locator << " opened";
        } catch (const ResourceError& e) {
            EXPECT_NE(std::string(e.what()), "") << locator;
        }
    }
}

TEST(Sound, EmbeddedTrackDecodesWhole) {
    const Sound s = decode_vorbis(embedded_track());
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.rate, 44100);
#ifdef LIGHTSHOW_DEFAULT_TRACK
    // The length belongs to the default track, so a build with another track skips this check.
    EXPECT_EQ(s.frames(), 7181538u);
#endif
}

// The one-part decode is the reference. Samples lost, repeated or altered where two parts meet
// would change the size or the contents.
TEST(Sound, DecodingInPartsGivesTheSequentialSamples) {
    const Sound one = decode_vorbis(embedded_track(), 1);
    for (int parts : {2, 3, 7}) {
        const Sound many = decode_vorbis(embedded_track(), parts);
        ASSERT_EQ(many.pcm.size(), one.pcm.size()) << parts;
        EXPECT_TRUE(many.pcm == one.pcm) << parts << " parts";
    }
}

TEST(Sound, SmallStreamDecodesToItsLengthAndSignal) {
    const Sound s = decode_vorbis(small_stream());
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.rate, 44100);
    EXPECT_EQ(s.frames(), 88200u);
    int peak = 0;
    for (int16_t v : s.pcm) peak = std::max(peak, std::abs(int(v)));
    // A tone of amplitude 0.3 should peak near 9830; the margin of about 1638 allows for lossy
    // coding.
    EXPECT_NEAR(peak, 0.3 * 32767, 0.05 * 32767);
}

TEST(Sound, DecodingInTheBackgroundGivesTheSameSamplesFromTheStartOn) {
    const Sound whole = decode_vorbis(embedded_track());
    Decoding music(embedded_track());
    // The buffer has its full size from the start, while its contents arrive later.
    ASSERT_EQ(music.sound().pcm.size(), whole.pcm.size());
    EXPECT_EQ(music.sound().rate, whole.rate);
    // The first seconds, as soon as they are there, are final.
    const size_t first = size_t(whole.rate) * whole.channels * 2;
    music.wait_for(first);
    EXPECT_GE(music.ready(), first);
    EXPECT_TRUE(std::equal(whole.pcm.begin(), whole.pcm.begin() + first, music.sound().pcm.begin()));
    music.wait_for(whole.pcm.size());
    EXPECT_EQ(music.ready(), whole.pcm.size());
    EXPECT_TRUE(music.sound().pcm == whole.pcm);
    EXPECT_NO_THROW(music.check());
}

TEST(Sound, DecodingRefusesADamagedStreamAtOnce) {
    const auto& good = small_stream();
    const std::vector<std::byte> cut(good.begin(), good.begin() + good.size() / 2);
    // The constructor itself must throw, before anyone waits for samples.
    EXPECT_THROW(Decoding{cut}, SoundError);
}

TEST(Sound, ChannelsAreInterleavedLeftThenRight) {
    const Sound s = decode_vorbis(stereo_stream([](size_t i) { return tone(i, 0.05); }, [](size_t) { return 0.0f; }));
    ASSERT_EQ(s.channels, 2);
    int left = 0, right = 0;
    for (size_t f = 0; f < s.frames(); ++f) {
        left = std::max(left, std::abs(int(s.pcm[2 * f])));
        right = std::max(right, std::abs(int(s.pcm[2 * f + 1])));
    }
    EXPECT_NEAR(left, 0.3 * 32767, 0.05 * 32767);
    // Lossy coding may leave a trace in the silent channel, so anything below about 327 passes.
    // Swapped or mixed channels would exceed that.
    EXPECT_LT(right, 0.01 * 32767) << "the silent right channel";
}

TEST(Sound, DamagedStreamsFailCleanly) {
    const auto& good = small_stream();
    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"not Ogg at all", std::vector<std::byte>(5000, std::byte{0x41})});
    cases.push_back({"cut inside the headers", {good.begin(), good.begin() + 100}});
    cases.push_back({"cut halfway", {good.begin(), good.begin() + good.size() / 2}});
    cases.push_back({"last byte missing", {good.begin(), good.end() - 1}});
    auto flipped = good;
    // The damage keeps the length unchanged, so the bytes themselves have to give it away.
    for (size_t i = good.size() / 2; i < good.size() / 2 + 16; ++i) flipped[i] ^= std::byte{0x5a};
    cases.push_back({"bytes damaged in the middle", flipped});
    auto garbage_tail = good;
    garbage_tail.insert(garbage_tail.end(), 300, std::byte{0x13});
    cases.push_back({"junk after the end", garbage_tail});
    // The last page claims 2^40 samples, its checksum re-sealed: the length is not believed.
    auto huge = good;
    const auto last = std::find_end(huge.begin(), huge.end(), std::begin(kOggS), std::end(kOggS)) - huge.begin();
    // Bytes 6 to 13 of an Ogg page hold its granule position, lowest byte first. A 1 in byte 5 of
    // the eight is 2^(8 * 5) = 2^40.
    for (int i = 0; i < 8; ++i) huge[last + 6 + i] = std::byte{static_cast<uint8_t>(i == 5 ? 1 : 0)};
    // A page header is 27 bytes plus a segment table whose length stands in byte 26. The page
    // points into huge, so the checksum is written in place.
    ogg_page page{reinterpret_cast<unsigned char*>(huge.data() + last), 27 + std::to_integer<long>(huge[last + 26]), nullptr, 0};
    page.body = page.header + page.header_len;
    // This is the last page, so its body runs to the end of the stream.
    page.body_len = static_cast<long>(huge.size()) - last - page.header_len;
    // Must follow the edit: with the old checksum the page would be corrupt, and the claimed
    // length would not be what is tested.
    ogg_page_checksum_set(&page);
    cases.push_back({"implausible length", huge});
    for (const auto& c : cases) EXPECT_THROW(decode_vorbis(c.bytes), SoundError) << c.what;
}
