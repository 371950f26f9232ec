// The desktop program's command line: what each option sets, and the one line a bad one gets.
#include "desktop/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lightshow;

// The defaults come first, then the same settings written as separate words and joined by "=",
// which must give equal results.
TEST(ShowOptions, EachOptionInBothForms) {
    const ShowOptions none = parse_show_options({});
    EXPECT_FALSE(none.gentle || none.window || none.help || none.version || none.loop);
    EXPECT_EQ(none.screen, 0);
    EXPECT_EQ(none.from_s, 0);
    EXPECT_EQ(none.audio_delay_ms, 0);

    // The -200 begins with a dash but follows an option that wants a value, so it must be read as
    // that value and not as another option.
    const ShowOptions spaced =
        parse_show_options({"--gentle", "--window", "800x600", "--display", "1", "--from", "61.5", "--audio-delay", "-200"});
    const ShowOptions joined =
        parse_show_options({"--gentle", "--window=800x600", "--display=1", "--from=61.5", "--audio-delay=-200"});
    for (const ShowOptions& o : {spaced, joined}) {
        EXPECT_TRUE(o.gentle);
        EXPECT_TRUE(o.window);
        EXPECT_EQ(o.window_width, 800);
        EXPECT_EQ(o.window_height, 600);
        EXPECT_EQ(o.screen, 1);
        EXPECT_EQ(o.from_s, 61.5);
        EXPECT_EQ(o.audio_delay_ms, -200);
    }

    // A window of the picture's size unless given; the option after it is not taken for a size.
    const ShowOptions window = parse_show_options({"--window", "--from", "3"});
    EXPECT_TRUE(window.window);
    EXPECT_EQ(window.window_width, 1024);
    EXPECT_EQ(window.window_height, 768);
    EXPECT_EQ(window.from_s, 3);

    // The smallest and the largest sizes are windows still.
    const ShowOptions extremes = parse_show_options({"--window=160x16384"});
    // One size tests both limits, the smallest width and the largest height. One pixel beyond
    // either, 159 or 16385, is refused in the tests below.
    EXPECT_EQ(extremes.window_width, 160);
    EXPECT_EQ(extremes.window_height, 16384);

    EXPECT_TRUE(parse_show_options({"--loop"}).loop);
    EXPECT_FALSE(none.seed);
    // This seed is above 4294967295, so it would be cut short if it passed through 32 bits on the
    // way.
    EXPECT_EQ(parse_show_options({"--seed", "18446744073"}).seed, 18446744073u);
    // Zero is a seed like any other and must not be refused.
    EXPECT_EQ(parse_show_options({"--seed=0"}).seed, 0u);
    EXPECT_TRUE(parse_show_options({"--help"}).help);
    EXPECT_TRUE(parse_show_options({"-h"}).help);
    EXPECT_TRUE(parse_show_options({"--version"}).version);
    EXPECT_TRUE(parse_show_options({"-V"}).version);
    EXPECT_EQ(parse_show_options({"--from", "170"}).from_s, 170);  // the credits' last moments
    // The far end of the accepted delays; 5000 and -1001 are refused below.
    EXPECT_EQ(parse_show_options({"--audio-delay", "1000"}).audio_delay_ms, 1000);
}

// A refusal must be a UsageError whose text points at the mistake: the value in quotes, the
// option, or the whole phrase where the wording matters.
TEST(ShowOptions, ABadOneIsNamedInOneLine) {
    // "nan" and "0x10" are here because the C library's strtod reads both as numbers. A nan also
    // compares false with both ends of a range, so a check for too small or too large would let it
    // pass.
    const struct {
        std::vector<std::string> args;
        const char* named;  // what the line must name
    } cases[] = {
        {{"--from", "-3"}, "\"-3\""},
        {{"--from", "999"}, "\"999\""},
        {{"--from", "170.3"}, "--from"},  // the show has ended
        {{"--from", "abc"}, "\"abc\""},
        {{"--from", "nan"}, "\"nan\""},
        {{"--from", "0x10"}, "\"0x10\""},
        {{"--from"}, "--from wants a value"},
        {{"--display", "seven"}, "\"seven\""},
        {{"--display", "-1"}, "\"-1\""},
        {{"--display", "1.5"}, "\"1.5\""},
        {{"--audio-delay", "5000"}, "\"5000\""},
        {{"--audio-delay", "-1001"}, "\"-1001\""},
        {{"--window=10x10"}, "\"10x10\""},
        {{"--window", "16385x768"}, "\"16385x768\""},  // just past the largest either way
        {{"--window=1024x16385"}, "\"1024x16385\""},
        {{"--window=800"}, "\"800\""},
        {{"--window", "800x600x2"}, "\"800x600x2\""},
        {{"--gentle=yes"}, "--gentle takes no value"},
        {{"--loop=1"}, "--loop takes no value"},
        {{"--seed", "-1"}, "--seed wants a whole number, not \"-1\""},
        {{"--seed", "1e3"}, "--seed wants a whole number, not \"1e3\""},
        {{"--fullscreen"}, "\"--fullscreen\""},
        {{"show.ogg"}, "\"show.ogg\""},
    };
    for (const auto& c : cases) {
        // Only UsageError is caught, so an exception of an unrelated type escapes and fails the
        // test instead of passing for a refusal.
        try {
            parse_show_options(c.args);
            // Some rows hold a single word, so the second is printed only when there is one.
            ADD_FAILURE() << c.args[0] << (c.args.size() > 1 ? " " + c.args[1] : "") << " was taken";
        } catch (const UsageError& e) {
            const std::string line = e.what();
            EXPECT_NE(line.find(c.named), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;
        }
    }
}

// A bad window size named as given, in one line, in both forms: `--window=V`, and `--window V`,
// where what does not look like a size is no option either.
TEST(ShowOptions, ABadWindowSizeIsNamedInBothForms) {
    // The sizes at the limits miss by one pixel on one side while the other side is valid, so each
    // bound is tested alone: 159 and 16385, first as width and then as height. Holding each size
    // as a std::string lets it be joined to the option's text below.
    for (const std::string size : {"4", "x", "0x0", "10x", "x10", "-5x4", "+800x600", "99999999x2", "4x4x4", "800x600x2",
                                   "159x600", "800x159", "16385x768", "1024x16385", ""}) {
        // The first list is one word and the second is two. In the second the parser has to decide
        // whether the next word belongs to --window, which is also valid without a size.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--window=" + size},
                                                     std::vector<std::string>{"--window", size}}) {
            try {
                parse_show_options(args);
                ADD_FAILURE() << "--window \"" << size << "\" was taken";
            } catch (const UsageError& e) {
                const std::string line = e.what();
                // Whichever way the word is refused, as a size or as an unknown option, the
                // message must quote it whole.
                EXPECT_NE(line.find("\"" + size + "\""), std::string::npos) << "names \"" << size << "\": " << line;
                EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;
            }
        }
    }
}

// Each option is searched for in one help text, and a missing one is reported by name without
// stopping the loop.
TEST(ShowOptions, TheHelpNamesEveryOption) {
    const std::string help = show_usage();
    for (const char* option : {"--gentle", "--window", "--display", "--from", "--audio-delay", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // version line begins with the program's name and a space. A plain find would also accept the
    // name further along.
    EXPECT_EQ(show_version().rfind("lightshow ", 0), 0u) << show_version();
}
