// The generated soundtrack: deterministic, the stated format and length, clean levels, and its
// hits where the picture has them.
#include "assets/embedded_track.h"
#include "sound/sound.h"
#include "tools/soundtrack/levels.h"
#include "tools/soundtrack/soundtrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace lightshow;
using soundtrack::dbfs;
using soundtrack::rms;

namespace {

const Sound& track() {
    static const Sound s = decode_vorbis(embedded_track());
    return s;
}

}  // namespace

TEST(Soundtrack, CompositionIsDeterministic) {
    EXPECT_TRUE(soundtrack::compose() == soundtrack::compose());
}

#ifdef LIGHTSHOW_DEFAULT_TRACK

TEST(Soundtrack, FormatAndExactLength) {
    EXPECT_EQ(track().channels, 2);
    EXPECT_EQ(track().rate, 44100);
    EXPECT_EQ(track().frames(), 7181538u);
}

TEST(Soundtrack, CleanLevels) {
    const Sound& s = track();
    int peak = 0;
    double sum[2] = {0, 0};
    for (size_t i = 0; i < s.pcm.size(); ++i) {
        peak = std::max(peak, std::abs(int(s.pcm[i])));
        sum[i % 2] += s.pcm[i];
    }
    EXPECT_LE(dbfs(peak / 32768.0), -1.0);
    for (double channel : sum) EXPECT_LT(std::abs(channel / s.frames() / 32768.0), 1e-3);  // no DC offset
    const double whole = dbfs(rms(s, 0, 162.8));
    EXPECT_GT(whole, -16);  // as loud as released electronic music, quiet parts included
    EXPECT_LT(whole, -9);
    EXPECT_GT(dbfs(rms(s, 70, 120)), -12);  // the drop at full energy
    EXPECT_LT(dbfs(rms(s, 36.4, 37.8)), dbfs(rms(s, 20, 30)) - 6);  // the dark phase is held back
    EXPECT_LT(dbfs(rms(s, 162.6, 162.84)), -70);  // silence by the end
}

TEST(Soundtrack, HitsLandWhereThePictureBursts) {
    std::printf("hit onsets, found minus intended (ms):");
    for (double zeit : soundtrack::hits) {
        const double want = soundtrack::at(zeit), found = soundtrack::onset_near(track(), want, 0.25);
        std::printf(" %.0f: %+.1f", zeit, (found - want) * 1000);
        EXPECT_NEAR(found, want, 0.030) << "hit at show time " << zeit;
    }
    std::printf("\n");
}

// The first hit lands: at least 6 dB over the quarter second before it (the riser and the roll
// stop short of it).
TEST(Soundtrack, TheFirstHitStandsOverItsApproach) {
    const double hit = soundtrack::at(12000);
    const double margin = soundtrack::bands(track(), hit, hit + 0.25).level() - soundtrack::bands(track(), hit - 0.25, hit).level();
    std::printf("the first hit stands %.1f dB over its approach\n", margin);
    EXPECT_GE(margin, 6);
}

// The long middle, from the drop to the breakdown, moves: every 16-s stretch differs from the
// one before by at least 1.5 dB in its level or in one band's share of it.
TEST(Soundtrack, TheLongMiddleChangesEverySixteenSeconds) {
    const double drop = soundtrack::at(60000), breakdown = soundtrack::at(155500);
    soundtrack::Bands before = soundtrack::bands(track(), drop, drop + 16);
    for (double from = drop + 16; from < breakdown - 1; from += 16) {
        const soundtrack::Bands now = soundtrack::bands(track(), from, std::min(from + 16, breakdown));
        EXPECT_GE(soundtrack::difference(now, before), 1.5) << "the stretch from " << from << " s";
        before = now;
    }
}

#endif
