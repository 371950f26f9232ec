// The span kernels for each instruction set this CPU runs give the one-pixel kernel's words: for
// every RGB565 word under a range of paints, and over rows of every length and offset (their
// vector bodies and their tails), leaving the pixels beside the span as they were.
#include "draw/spans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace lightshow::blend;

namespace {

std::vector<SpanPaint> paints() {
    std::vector<SpanPaint> p;
    std::mt19937 rng(3);
    for (int i = 0; i < 64; ++i) {
        const auto level = [&] { return static_cast<uint16_t>(rng() % 256); };
        p.push_back({static_cast<uint16_t>(rng()), level(), level(), level(), level()});
    }
    p.push_back({0xffff, 255, 255, 255, 0});  // the extremes
    p.push_back({0, 0, 0, 0, 255});
    return p;
}

TEST(Spans, EveryKernelPaintsEveryWordAsTheOnePixelKernel) {
    const SpanKernels& one = *runnable_span_kernels().front();
    ASSERT_EQ(one.lanes, 1);
    std::vector<uint16_t> words(65536), want, got;
    for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(i);
    for (const SpanKernels* k : runnable_span_kernels())
        for (const SpanPaint& p : paints())
            for (auto span : {&SpanKernels::fill, &SpanKernels::alpha, &SpanKernels::light}) {
                want = got = words;
                (one.*span)(want.data(), int(want.size()), p);
                (k->*span)(got.data(), int(got.size()), p);
                for (size_t i = 0; i < words.size(); ++i)
                    ASSERT_EQ(got[i], want[i]) << k->name << " on word 0x" << std::hex << i;
            }
}

TEST(Spans, EveryKernelPaintsOnlyItsSpanAtEveryLengthAndOffset) {
    const SpanKernels& one = *runnable_span_kernels().front();
    std::mt19937 rng(5);
    std::vector<uint16_t> row(160), want, got;
    for (uint16_t& w : row) w = static_cast<uint16_t>(rng());
    const SpanPaint p{0x1234, 10, 200, 99, 77};
    for (const SpanKernels* k : runnable_span_kernels())
        for (auto span : {&SpanKernels::fill, &SpanKernels::alpha, &SpanKernels::light})
            for (int offset = 0; offset < 17; ++offset)
                for (int length = 0; length <= 100; ++length) {
                    want = got = row;
                    (one.*span)(want.data() + offset, length, p);
                    (k->*span)(got.data() + offset, length, p);
                    ASSERT_EQ(got, want) << k->name << " from " << offset << " for " << length;
                }
}

}  // namespace
