#include "capture/capture_options.h"

#include <gtest/gtest.h>

using namespace lightshow;

TEST(CaptureOptions, ParsesEveryOption) {
    const CaptureOptions o = parse_capture_options(
        {"--seed", "42", "--from", "1.5", "--to", "3", "--scale", "2", "--stills", "1,2.25,166", "--output", "out"});
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.from, 1.5);
    EXPECT_EQ(o.to, 3);
    EXPECT_EQ(o.scale, 2);
    EXPECT_EQ(o.stills, (std::vector<double>{1, 2.25, 166}));
    EXPECT_EQ(o.output, "out");
    EXPECT_FALSE(o.gentle);
    EXPECT_TRUE(parse_capture_options({"--help"}).help);

    const CaptureOptions check = parse_capture_options({"--gentle", "--input", "show.mp4", "--flashes", "r.json"});
    EXPECT_TRUE(check.gentle);
    EXPECT_EQ(check.input, "show.mp4");
    EXPECT_EQ(check.flashes, "r.json");
    EXPECT_EQ(check.output, "");
}

TEST(CaptureOptions, RefusesWhatItCannotDo) {
    const std::vector<std::vector<std::string>> bad = {
        {},                                          // no output
        {"--output"},                                // no value
        {"--seed", "-1", "--output", "x"},           // negative seed
        {"--from", "abc", "--output", "x"},          // not seconds
        {"--from", "3", "--to", "2", "--output", "x"},
        {"--scale", "3", "--output", "x"},
        {"--stills", "1,,2", "--output", "x"},
        {"--speed", "2", "--output", "x"},
        {"--flashes", "r.json", "--output", "x"},    // one or the other
        {"--input", "v.mp4", "--output", "x"},       // an input is only measured
        {"--stills", "1", "--flashes", "r.json"},
    };
    for (const auto& args : bad) EXPECT_THROW(parse_capture_options(args), std::invalid_argument) << args.size();
}

TEST(CaptureOptions, FramesOnScreenAtAMoment) {
    EXPECT_EQ(frame_at(0), 0);             // the first white flash
    EXPECT_EQ(frame_at(2 / 60.0), 2);      // the first pass
    EXPECT_EQ(frame_at(1.0), 60);
    EXPECT_EQ(frame_at(1.0 + 0.5 / 60), 60);
    EXPECT_EQ(frame_from(1.0), 60);
    EXPECT_EQ(frame_from(1.0 + 0.5 / 60), 61);
}
