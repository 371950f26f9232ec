// The span kernels for each instruction set this CPU runs give the one-pixel kernel's words: for
// every RGB565 word under a range of paints, and over spans of every length from the row's start
// and up to its end (their vector bodies and their ends), leaving the pixels beside them as they were.
#include "draw/picture.h"
#include "draw/spans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace lightshow::blend;

namespace {

// Colours at alphas, as the renderer makes their paints.
std::vector<SpanPaint> paints() {
    std::vector<SpanPaint> p;
    std::mt19937 rng(3);
    for (int i = 0; i < 64; ++i) {
        const auto level = [&] { return static_cast<uint8_t>(rng() % 256); };
        p.push_back(span_paint(level(), level(), level(), level()));
    }
    p.push_back(span_paint(255, 255, 255, 255));  // the extremes
    p.push_back(span_paint(255, 255, 255, 0));
    p.push_back(span_paint(0, 0, 0, 255));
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
                for (size_t row = 0; row < words.size(); row += lightshow::picture_width) {
                    (one.*span)(want.data() + row, 0, lightshow::picture_width, p);
                    (k->*span)(got.data() + row, 0, lightshow::picture_width, p);
                }
                for (size_t i = 0; i < words.size(); ++i)
                    ASSERT_EQ(got[i], want[i]) << k->name << " on word 0x" << std::hex << i;
            }
}

TEST(Spans, EveryKernelPaintsOnlyItsSpanAtEveryLengthAndOffset) {
    const SpanKernels& one = *runnable_span_kernels().front();
    std::mt19937 rng(5);
    std::vector<uint16_t> row(lightshow::picture_width), want, got;
    for (uint16_t& w : row) w = static_cast<uint16_t>(rng());
    const SpanPaint p = span_paint(10, 200, 99, 77);
    for (const SpanKernels* k : runnable_span_kernels())
        for (auto span : {&SpanKernels::fill, &SpanKernels::alpha, &SpanKernels::light})
            for (int from = 0; from < lightshow::picture_width; from += from == 17 ? lightshow::picture_width - 130 : 1)
                for (int length = 0; length <= 100 && from + length <= lightshow::picture_width; ++length) {
                    want = got = row;
                    (one.*span)(want.data(), from, from + length, p);
                    (k->*span)(got.data(), from, from + length, p);
                    ASSERT_EQ(got, want) << k->name << " from " << from << " for " << length;
                }
}

}  // namespace
