#include "base/random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lightshow;

TEST(Random, UpperEndIsNeverDrawnEvenWhenTheProductRoundsUp) {
    const uint64_t all_ones = (uint64_t{1} << 53) - 1;
    for (double n : {255.0, 1024.0, 768.0, 360.0, 20.0, 10.0, 2.0, 5.0, 50.0, 3.0}) {
        const double v = scale_unit(all_ones, n);
        EXPECT_LT(v, n) << n;
        EXPECT_GT(v, n - 1e-9) << n;
        EXPECT_EQ(scale_unit(0, n), 0.0);
    }
    EXPECT_EQ(int(scale_unit(all_ones, 255.0)), 254);  // int(U(255)) stays a colour level 0..254
}

TEST(Random, SameSeedSameDrawsOtherSeedOtherDraws) {
    Pcg32 a(1234), b(1234), c(1235);
    int differ = 0;
    for (int i = 0; i < 1000; ++i) {
        const double x = a.U(1024);
        EXPECT_EQ(x, b.U(1024));
        differ += x != c.U(1024);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 1024);
    }
    EXPECT_GT(differ, 990);
}

TEST(Random, DrawsAreUniform) {
    Pcg32 r(7);
    int buckets[10] = {};
    constexpr int draws = 100000;
    for (int i = 0; i < draws; ++i) ++buckets[int(r.U(10))];
    for (int n : buckets) EXPECT_NEAR(n, draws / 10, 500);  // about 5 standard deviations
}

// The same seed must give the same show in every version of the program (the README's stills and
// `--seed` captures reproduce): the generator's first draws for a few seeds, as 53-bit integers.
TEST(Random, KnownDrawsForKnownSeeds) {
    struct Case {
        uint64_t seed;
        uint64_t draws[4];
    };
    const Case cases[] = {
        {0ull, {0x1d047449cf4fd9ull, 0x113fad80d5cc8dull, 0x19a79f28ac4096ull, 0x33190b0a93f9cull}},
        {1ull, {0xa86a5afed5840ull, 0xed1ba98eaac1ull, 0x80cba8a53365cull, 0xfac793ca91363ull}},
        {20261215ull, {0x1892cd59db722dull, 0x10e2f67c76fc5bull, 0x22daaeaa190f6ull, 0x4ed6eace522e1ull}},
        {1765827097000ull, {0x1e09ca80edd5a8ull, 0x113f951092f3bdull, 0xcbfe08b52d282ull, 0x13a4a3c3713d29ull}},
    };
    for (const auto& c : cases) {
        Pcg32 r(c.seed);
        for (uint64_t expected : c.draws) EXPECT_EQ(static_cast<uint64_t>(r.U(0x1p53)), expected) << c.seed;
    }
    // And as the show draws them: U(n) is the 53 bits scaled to [0, n).
    Pcg32 r(20261215);
    EXPECT_EQ(r.U(1024), double(0x1892cd59db722dull) * 0x1p-53 * 1024);
}
