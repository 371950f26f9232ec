/*
 * Checks how a list of command-line words becomes a CaptureOptions, and what is then worked out
 * from it. The parser gets the words without a program name in front and either returns the filled
 * fields or throws std::invalid_argument. The tests read those fields directly, or pass the result
 * to writes_video to learn whether ffmpeg will be needed. The last test covers the separate step
 * from seconds to frame numbers. The tests share no state, so their order does not matter.
 */
#include "capture/capture_options.h"

#include <gtest/gtest.h>

using namespace lightshow;

// Two separate calls are needed because the options exclude each other: --flashes cannot stand
// beside --stills or --output, and --input cannot stand beside --output.
TEST(CaptureOptions, ParsesEveryOption) {
    const CaptureOptions o = parse_capture_options(
        {"--seed", "42", "--from", "1.5", "--to", "3", "--scale", "2", "--stills", "1,2.25,166", "--output", "out"});
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.from, 1.5);
    EXPECT_EQ(o.to, 3);
    // The scale multiplies the picture's own 1024x768, so 2 gives 2048x1536.
    EXPECT_EQ(o.width, 2048);
    EXPECT_EQ(o.height, 1536);
    EXPECT_FALSE(o.archive);
    EXPECT_EQ(o.stills, (std::vector<double>{1, 2.25, 166}));
    EXPECT_EQ(o.output, "out");
    EXPECT_FALSE(o.gentle);
    EXPECT_TRUE(parse_capture_options({"--help"}).help);

    const CaptureOptions check = parse_capture_options({"--gentle", "--input", "show.mp4", "--flashes", "r.json"});
    EXPECT_TRUE(check.gentle);
    EXPECT_EQ(check.input, "show.mp4");
    EXPECT_EQ(check.flashes, "r.json");
    // A run that only measures flashes has no output, and the field stays empty.
    EXPECT_EQ(check.output, "");
}

// The frame size is 1024x768 unless --scale multiplies it or --size replaces it. The archive is
// chosen by --archive or by an output name ending in .mkv, as the last row shows.
TEST(CaptureOptions, FrameSizesAndTheArchive) {
    struct Case {
        std::vector<std::string> args;
        int width, height;
        bool archive;
    };
    // 8192x2 and 2x8192 put one side at its largest and the other very small, so the limit is seen
    // to hold for each side separately, whatever the shape.
    const Case cases[] = {
        {{"--output", "show.mp4"}, 1024, 768, false},
        {{"--scale", "4", "--output", "show.mp4"}, 4096, 3072, false},
        {{"--size", "1920x1080", "--output", "show.mp4"}, 1920, 1080, false},
        {{"--size", "3840x2160", "--archive", "--output", "show"}, 3840, 2160, true},
        {{"--size", "8192x8192", "--output", "show.mp4"}, 8192, 8192, false},  // the largest, as documented
        {{"--size", "8192x2", "--output", "show.mp4"}, 8192, 2, false},
        {{"--size", "2x8192", "--output", "show.mp4"}, 2, 8192, false},
        {{"--output", "show.mkv"}, 1024, 768, true},
    };
    for (const Case& c : cases) {
        // Catching the refusal here lets the message name the row and the loop go on; an escaping
        // exception would end the test at the first refused row.
        try {
            const CaptureOptions o = parse_capture_options(c.args);
            EXPECT_EQ(o.width, c.width) << c.args[1];
            EXPECT_EQ(o.height, c.height) << c.args[1];
            EXPECT_EQ(o.archive, c.archive) << c.args[1];
        } catch (const std::invalid_argument& e) {
            ADD_FAILURE() << c.args[0] << " " << c.args[1] << " refused: " << e.what();
        }
    }
}

// Each refused size named as given, in one line.
TEST(CaptureOptions, ABadSizeIsNamedInOneLine) {
    // 8194 is the first even number past 8192, so those rows fail on the limit and not on being
    // odd, while 1921 and 1081 each make just one side odd. The plus sign and the leading space
    // matter because the standard number parsers accept both.
    for (const char* size : {"8194x8192", "8192x8194", "16384x8192", "1921x1080", "1920x1081", "0x0", "4", "1920", "x", "10x",
                             "x10", "-5x4", "+1920x1080", " 1920x1080", "99999999x2", "4x4x4", "1920x1080x2", ""}) {
        try {
            // The valid --output leaves the size as the only thing wrong. Without it the parser
            // could refuse the missing output instead.
            parse_capture_options({"--size", size, "--output", "x.mp4"});
            ADD_FAILURE() << "--size \"" << size << "\" was taken";
        } catch (const std::invalid_argument& e) {
            const std::string line = e.what();
            EXPECT_NE(line.find("--size"), std::string::npos) << line;
            // The quotes are part of the search: a bare "x" or "4" could turn up elsewhere in the
            // message by chance.
            EXPECT_NE(line.find("\"" + std::string(size) + "\""), std::string::npos) << "names \"" << size << "\": " << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;
        }
    }
}

// Only the type of the exception is checked here, not its text. Scale 5 lies just past the 4
// accepted above.
TEST(CaptureOptions, RefusesWhatItCannotDo) {
    const std::vector<std::vector<std::string>> bad = {
        {},                                          // no output
        {"--output"},                                // no value
        {"--seed", "-1", "--output", "x"},           // negative seed
        {"--from", "abc", "--output", "x"},          // not seconds
        {"--from", "3", "--to", "2", "--output", "x"},
        {"--scale", "5", "--output", "x"},
        {"--scale", "1.5", "--output", "x"},
        {"--scale", "2", "--size", "1920x1080", "--output", "x"},
        {"--size", "1920x1080", "--flashes", "r.json"},  // the flashes are measured on the picture itself
        {"--archive", "--flashes", "r.json"},
        {"--archive", "--stills", "1", "--output", "x"},
        {"--stills", "1,,2", "--output", "x"},
        {"--speed", "2", "--output", "x"},
        {"--flashes", "r.json", "--output", "x"},    // one or the other
        {"--input", "v.mp4", "--output", "x"},       // an input is only measured
        {"--stills", "1", "--flashes", "r.json"},
        {"--frames", "--stills", "1", "--output", "x"},  // stills are a folder already
        {"--frames", "--archive", "--output", "x"},
        {"--frames", "--flashes", "r.json"},
    };
    // The label is the number of words, since args[0] would read past the end of the empty first
    // row.
    for (const auto& args : bad) EXPECT_THROW(parse_capture_options(args), std::invalid_argument) << args.size();
}

// A video goes through ffmpeg; a folder of frames (a name without an extension, or --frames) and
// stills do not, and so need no ffmpeg.
TEST(CaptureOptions, WhatIsWrittenThroughFfmpeg) {
    struct Case {
        std::vector<std::string> args;
        bool video;
    };
    // The extension counts only in the last part of the path, so some.folder/frames is a folder of
    // frames. --archive makes a video even without an extension, while --frames and --stills win
    // over a name that has one.
    const Case cases[] = {
        {{"--output", "show.mp4"}, true},
        {{"--output", "show.mkv"}, true},
        {{"--output", "out/show.webm"}, true},
        {{"--archive", "--output", "show"}, true},
        {{"--output", "frames"}, false},
        {{"--output", "some.folder/frames"}, false},
        {{"--frames", "--output", "show.mp4"}, false},
        {{"--stills", "12.4", "--output", "stills.d"}, false},
        {{"--flashes", "r.json"}, false},
        {{"--input", "show.mp4", "--flashes", "r.json"}, false},  // read through ffmpeg, which says so itself
    };
    for (const Case& c : cases) EXPECT_EQ(writes_video(parse_capture_options(c.args)), c.video) << c.args[c.args.size() - 1];
}

TEST(CaptureOptions, HelpAndVersion) {
    for (const char* flag : {"--version", "-V"}) {
        // The flag stands alone: a request for the version or the help needs no --output, though
        // an empty command line is refused.
        const CaptureOptions o = parse_capture_options({flag});
        EXPECT_TRUE(o.version) << flag;
        EXPECT_FALSE(o.help) << flag;
    }
    EXPECT_TRUE(parse_capture_options({"-h"}).help);
}

// frame_at rounds down to the frame already showing, frame_from rounds up to the first frame due
// at or after the moment. At 1 s plus half a frame, 60.5 frames in, they give 60 and 61.
TEST(CaptureOptions, FramesOnScreenAtAMoment) {
    EXPECT_EQ(frame_at(0), 0);             // the first white flash
    // 2/60.0 has no exact binary form, yet the rounding down must still land on 2 and not slip to
    // 1.
    EXPECT_EQ(frame_at(2 / 60.0), 2);      // the first pass
    EXPECT_EQ(frame_at(1.0), 60);
    EXPECT_EQ(frame_at(1.0 + 0.5 / 60), 60);
    EXPECT_EQ(frame_from(1.0), 60);
    EXPECT_EQ(frame_from(1.0 + 0.5 / 60), 61);
}
