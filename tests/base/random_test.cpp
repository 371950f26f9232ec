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
