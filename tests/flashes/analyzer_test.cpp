#include "flashes/analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace lightshow::flashes;

namespace {

// Clips whose flashing area matters are large enough for every block size read (64 pixels) to
// tile them four by three; a clip that is alike all over reads the same at any size, and small.
struct Size {
    int width, height;
};
constexpr int W = 256, H = 192;
constexpr Size large{W, H}, small{64, 48};

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb black{0, 0, 0}, white{255, 255, 255}, red{255, 0, 0};

// A clip of `seconds` at 60 frames a second; `colour(frame, x, y)` paints each pixel.
Report analyse(double seconds, const std::function<Rgb(int, int, int)>& colour, Size size = small) {
    const int w = size.width, h = size.height;
    Analyzer analyzer(w, h);
    std::vector<uint8_t> frame(size_t(w) * h * 3);
    for (int f = 0; f < int(seconds * 60); ++f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb c = colour(f, x, y);
                uint8_t* p = &frame[(size_t(y) * w + x) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
        analyzer.add(frame.data());
    }
    return analyzer.report();
}

// `on` and `off` alternate `hz` times a second (a flash each cycle), over the pixels `where` picks.
std::function<Rgb(int, int, int)> flashing(double hz, Rgb on, Rgb off, std::function<bool(int, int)> where = nullptr) {
    return [=](int f, int x, int y) {
        if (where && !where(x, y)) return off;
        return int(f * 2 * hz / 60) % 2 == 0 ? on : off;
    };
}

// The top-left corner, `across` by `down` blocks of 64 pixels: 2 of the 12 are 17 % of the screen.
std::function<bool(int, int)> corner(int across, int down) {
    return [=](int x, int y) { return x < 64 * across && y < 64 * down; };
}

// A fixed scatter: each pixel's own random number, and bit, for each frame.
uint32_t scatter(int f, int x, int y) {
    uint32_t h = uint32_t(f) * 73856093u ^ uint32_t(x) * 19349663u ^ uint32_t(y) * 83492791u;
    h ^= h >> 15, h *= 2246822519u, h ^= h >> 13;
    return h;
}
bool coin(int f, int x, int y) { return scatter(f, x, y) & 1; }

// The grey whose relative luminance is nearest `l`.
Rgb grey_of(double l) {
    int best = 0;
    for (int c = 1; c < 256; ++c)
        if (std::abs(luminance(uint8_t(c), uint8_t(c), uint8_t(c)) - l) < std::abs(luminance(uint8_t(best), uint8_t(best), uint8_t(best)) - l))
            best = c;
    return Rgb{uint8_t(best), uint8_t(best), uint8_t(best)};
}

// A second of greys: up by six steps of 0.12 in relative luminance, each after a dip of 0.02,
// then down at once. Its turning points make one flash; its runs of change one way seven
// transitions.
std::vector<Rgb> wavering_rise() {
    std::vector<Rgb> levels;
    for (int f = 0; f < 60; ++f) {
        const int stage = f / 8;
        levels.push_back(stage >= 6 ? black : grey_of(0.12 * (stage + 1) - (f % 8 >= 6 ? 0.02 : 0)));
    }
    return levels;
}

// Dark squares of 24 pixels on a lattice of 30, moving 2 pixels a frame: every place within their
// rows is dark for 12 of every 15 frames, and turns 8 times a second; in a frame, their leading
// and trailing edges turn 2 x 2 x 24 pixels of each 30 x 30, 11 % of the picture.
Rgb sweeping_grid(int f, int x, int y) { return (x + 2 * f) % 30 < 24 && y % 30 < 24 ? black : white; }

// Squares of 8 pixels, each turning between white and black at random, with a chance of 0.15 each
// frame: 9 times a second on average, a seventh of the picture in any frame. Frames come in order.
std::function<Rgb(int, int, int)> dissolve() {
    auto dark = std::make_shared<std::vector<bool>>(size_t(W / 8) * (H / 8));
    auto frame = std::make_shared<int>(0);
    return [=](int f, int x, int y) {
        for (; *frame < f; ++*frame)
            for (int s = 0; s < int(dark->size()); ++s)
                if (scatter(*frame, s, 7) % 100 < 15) (*dark)[size_t(s)] = !(*dark)[size_t(s)];
        return (*dark)[size_t(y / 8) * (W / 8) + x / 8] ? black : white;
    };
}

}  // namespace

TEST(FlashAnalyzer, ClipsAndTheirVerdicts) {
    struct Case {
        const char* what;
        std::function<Rgb(int, int, int)> clip;
        bool fails;
        double flashes_least, flashes_most;  // general, in the worst second
        double red_least = 0, red_most = 0;
        Size size = small;
    };
    const Case cases[] = {
        {"black and white, 2 Hz", flashing(2, white, black), false, 2, 2},
        {"black and white, 3 Hz: the limit", flashing(3, white, black), false, 3, 3},
        {"black and white, 4 Hz", flashing(4, white, black), true, 4, 4},
        {"black and white, 10 Hz", flashing(10, white, black), true, 10, 10},
        {"black and white, 30 Hz: a change every frame", flashing(30, white, black), true, 29.5, 30},
        {"30 Hz over 17 % of the screen", flashing(30, white, black, corner(2, 1)), false, 0, 0, 0, 0, large},
        {"30 Hz over 33 % of the screen", flashing(30, white, black, corner(2, 2)), true, 29.5, 30, 0, 0, large},
        {"a slow fade, black to white over two seconds",
         [](int f, int, int) { const auto v = uint8_t(std::min(255, f * 255 / 120)); return Rgb{v, v, v}; }, false, 0, 0.5},
        {"a single cut", [](int f, int, int) { return f < 60 ? black : white; }, false, 0.5, 0.5},
        {"saturated red and black, 4 Hz", flashing(4, red, black), true, 4, 4, 4, 4},
        // The thresholds: grey 90 is 0.1022 in relative luminance, grey 89 0.0999; red with green
        // and blue at 99 is 80.03 % of its linear light, at 100 79.69 %.
        {"grey 90 and black, 10 Hz: just over the change of 0.1", flashing(10, Rgb{90, 90, 90}, black), true, 10, 10},
        {"grey 89 and black, 10 Hz: just under it", flashing(10, Rgb{89, 89, 89}, black), false, 0, 0},
        {"a red just saturated and black, 4 Hz", flashing(4, Rgb{255, 99, 99}, black), true, 4, 4, 4, 4},
        {"a red just short of saturated and black, 4 Hz: no red flash", flashing(4, Rgb{255, 100, 100}, black), true, 4, 4, 0, 0},
        {"a light grey on white, 10 Hz: the darker state is too light", flashing(10, Rgb{235, 235, 235}, white), false, 0, 0},
        {"a dim grey on black, 10 Hz: too small a change", flashing(10, Rgb{60, 60, 60}, black), false, 0, 0},
        {"stripes 8 pixels wide sliding by 4 a frame",
         [](int f, int x, int) { return ((x + 4 * f) / 8) % 2 ? white : black; }, true, 15, 15, 0, 0, large},
        // A pixel's turn is too little of the screen, a block's once a second; but the 16x16 blocks
        // whose edges a stripe's edge crosses together, half of them, turn in the same frame every 16
        // frames: as the picture's transitions, 3.75 flashes a second.
        {"stripes 32 pixels wide sliding by 1 a frame",
         [](int f, int x, int) { return ((x + f) / 32) % 2 ? white : black; }, true, 3.5, 4, 0, 0, large},
        // Each pixel keeps the limit, and the areas do not: only a reading of blocks sees it.
        {"a checkerboard whose squares are white a quarter of the time, 3 Hz, out of step: the mean at 6 Hz",
         [](int f, int x, int y) { return (f + ((x + y) % 2) * 10) % 20 < 5 ? white : black; }, true, 6, 6, 0, 0, large},
        {"noise: a different random half of the pixels white each frame", [](int f, int x, int y) { return coin(f, x, y) ? white : black; },
         true, 10, 30, 0, 0, large},
        {"a thin line sweeping across, 8 times a second: no flashing area",
         [](int f, int x, int) { return x == (f * 8 * W / 60) % W ? black : white; }, false, 0, 0, 0, 0, large},
    };
    for (const auto& c : cases) {
        const Report r = analyse(3, c.clip, c.size);
        double flashes = 0, red_flashes = 0;
        for (const auto& s : r.seconds) {
            flashes = std::max(flashes, s.flashes);
            red_flashes = std::max(red_flashes, s.red_flashes);
        }
        EXPECT_EQ(!r.failing().empty(), c.fails) << c.what;
        EXPECT_GE(flashes, c.flashes_least) << c.what;
        EXPECT_LE(flashes, c.flashes_most) << c.what;
        EXPECT_GE(red_flashes, c.red_least) << c.what;
        EXPECT_LE(red_flashes, c.red_most) << c.what;
    }
}

TEST(FlashAnalyzer, EachReadingSeesWhatItShould) {
    // The readings by name, from a list of scales and the ways of counting at each.
    const auto named = [](std::initializer_list<const char*> scales, std::initializer_list<const char*> ways) {
        std::vector<std::string> names;
        for (const char* scale : scales)
            for (const char* way : ways) names.push_back(std::string(scale) + way);
        return names;
    };
    const auto all_ways = {"", " runs", " local", " local runs", " picture", " picture runs"};
    const std::vector<std::string> none, all = named({"pixels", "4x4", "8x8", "16x16", "64x64"}, all_ways),
                                         runs = named({"pixels", "4x4", "8x8", "16x16", "64x64"}, {" runs", " local runs", " picture runs"}),
                                         places = named({"pixels", "4x4", "8x8", "16x16"}, {" local", " local runs"}),
                                         fine = named({"pixels"}, all_ways);
    // Half the pixels turn in one frame, then the other half: every reading of blocks, and the
    // picture's transitions of single pixels (reported) too.
    std::vector<std::string> blocks = named({"pixels"}, {" picture", " picture runs"});
    for (const auto& more : named({"4x4", "8x8", "16x16", "64x64"}, all_ways)) blocks.push_back(more);
    struct Case {
        const char* what;
        std::function<Rgb(int, int, int)> clip;
        std::vector<std::string> failing;
        bool fails;  // by the deciding readings
        Size size = small;
    };
    const Case cases[] = {
        {"black and white, 4 Hz", flashing(4, white, black), all, true},
        {"a checkerboard whose squares are white a quarter of the time, 3 Hz, out of step",
         [](int f, int x, int y) { return (f + ((x + y) % 2) * 10) % 20 < 5 ? white : black; }, blocks, true},
        {"a wavering rise, once a second", [levels = wavering_rise()](int f, int, int) { return levels[f % 60]; }, runs, true},
        {"a single cut", [](int f, int, int) { return f < 60 ? black : white; }, none, false},
        {"30 Hz over a quarter of the screen exactly: a flashing area, however counted", flashing(30, white, black, corner(3, 1)), all,
         true, large},
        // Each place turns eight times a second, while the squares' edges turn under an eighth of
        // the picture in any frame: only the places counting their own transitions see it (64x64
        // blocks hold several squares, and their light hardly moves).
        {"a grid of dark squares sweeping over white", sweeping_grid, places, true, large},
        // Places by themselves, and where four squares make a block, the blocks that turn at once too.
        {"a dissolve: squares of 8 pixels turning at random, 9 times a second each", dissolve(),
         [&] {
             auto seen = named({"pixels", "4x4", "8x8"}, {" local", " local runs"});
             for (auto& more : {named({"16x16"}, all_ways), named({"64x64"}, {" runs", " local", " local runs", " picture", " picture runs"})})
                 seen.insert(seen.end(), more.begin(), more.end());
             return seen;
         }(),
         true, large},
        // Finer than 0.1 degree, balanced: every pixel flashes, no 4x4 block's light moves.
        {"a checkerboard of single pixels, turned over at 10 Hz", [](int f, int x, int y) { return ((x + y + (f / 3)) % 2) ? white : black; },
         fine, false},
    };
    for (const auto& c : cases) {
        const Report r = analyse(3, c.clip, c.size);
        std::vector<std::string> failing;
        for (size_t i = 0; i < readings.size(); ++i)
            if (!r.failing(i).empty()) failing.push_back(name_of(readings[i]));
        EXPECT_EQ(failing, c.failing) << c.what;
        EXPECT_EQ(!r.failing().empty(), c.fails) << c.what;
    }
}

TEST(FlashAnalyzer, ReportNamesTheFailingSecondsAndTheWorst) {
    // Quiet for two seconds, 10 Hz in the third, quiet again. The windows that overlap the
    // burst by half a second or more fail too; the worst is the one that holds it whole.
    const Report r = analyse(5, [](int f, int, int) { return f >= 120 && f < 180 && (f / 3) % 2 ? white : black; });
    std::vector<int> failing;
    for (const Second* s : r.failing()) failing.push_back(s->second);
    EXPECT_EQ(failing, (std::vector<int>{1, 2, 3}));
    const Second& worst = *r.worst(1).front();
    EXPECT_EQ(worst.second, 2);
    EXPECT_EQ(worst.flashes, 10);
    EXPECT_NEAR(worst.area, 1.0, 1e-9);
    EXPECT_NEAR(worst.worst_at_s, 3.0, 0.05);
    const std::string json = r.json("clip");
    EXPECT_NE(json.find("\"deciding_readings\": [\"4x4\", \"4x4 runs\", \"8x8\", \"8x8 runs\", \"8x8 picture\", \"8x8 picture runs\", "
                        "\"16x16\", \"16x16 runs\", \"16x16 local\", \"16x16 local runs\", \"16x16 picture\", \"16x16 picture runs\", \"64x64\""),
              std::string::npos);
    EXPECT_NE(json.find("\"verdict\": \"fail\""), std::string::npos);
    EXPECT_NE(json.find("\"failing_seconds\": [1, 2, 3]"), std::string::npos);
    EXPECT_NE(json.find("\"failing_seconds_by_reading\": {\"pixels\": [1, 2, 3], \"pixels runs\": [1, 2, 3], \"pixels local\": [1, 2, 3]"),
              std::string::npos);
    EXPECT_NE(json.find("\"readings\": {\"pixels\": 10.0, \"pixels runs\": 10.0, \"pixels local\": 10.0"), std::string::npos);
}

// sRGB's curve from 8-bit codes to linear light, either side of its knee: up to 0.04045 (code 10)
// a straight line, c / 12.92; above it the power law, ((c + 0.055) / 1.055) ^ 2.4. Near the knee
// the two nearly meet (code 10 by the power law is 0.0030345), so the tolerance is a millionth.
TEST(FlashRules, CodesToLinearLightAcrossTheKnee) {
    const struct {
        uint8_t code;
        double linear;
    } cases[] = {
        {0, 0},
        {1, 0.000303526983549},   // 1/255 / 12.92
        {10, 0.00303526983549},   // the last code of the line
        {11, 0.00334653576390},   // the first of the power law
        {12, 0.00367650732405},
        {128, 0.215860500114},
        {254, 0.991102097114},
        {255, 1},
    };
    for (const auto& c : cases) {
        const double tolerance = 1e-6 * c.linear + 1e-12;
        EXPECT_NEAR(linear(c.code), c.linear, tolerance) << "code " << int(c.code);
        EXPECT_NEAR(ColourTables::get().linear[c.code], c.linear, tolerance) << "the analyzer's table, code " << int(c.code);
    }
}

// Each threshold of the rule where WCAG 2.3.1 and BT.1702 put it, written here as they give it: a
// series a little (0.003) on either side of it makes a transition, or does not, by both readings,
// so that moving any of the rule's numbers by 0.005 breaks a case.
TEST(FlashThresholds, EachStandsWhereTheLimitsPutIt) {
    constexpr float near = 0.003f, any_level = 2;
    constexpr float change = 0.1f, darker = 0.8f, red_change = 20, saturation = 0.8f;
    constexpr double area = 0.25;
    struct Case {
        const char* what;
        float from, to, darker;
        bool turns;
    };
    const Case cases[] = {
        {"a change just over 0.1", 0.2f, 0.2f + change + near, darker, true},
        {"a change just under 0.1", 0.2f, 0.2f + change - near, darker, false},
        {"the darker side just under 0.8", darker - near, 0.95f, darker, true},
        {"the darker side just over 0.8", darker + near, 0.95f, darker, false},
        {"a red change just over 20", 0, red_change + near, any_level, true},
        {"a red change just under 20", 0, red_change - near, any_level, false},
    };
    for (const Case& c : cases) {
        const bool red = c.darker == any_level;
        const float threshold = red ? min_red_change : min_change, darker_than = red ? any_level : darker_below;
        lightshow::flashes::Swing swing;
        lightshow::flashes::Run run;
        swing.start(c.from);
        run.start(c.from);
        EXPECT_EQ(swing.step(c.to, threshold, darker_than), c.turns) << c.what << ", by turning points";
        EXPECT_EQ(run.step(c.to, threshold, darker_than), c.turns) << c.what << ", by runs";
    }
    // A saturated red: R at 80 % of the linear light, a little over and under.
    for (const float share : {saturation + near, saturation - near}) {
        const float r = 0.5f, rest = r / share - r;
        EXPECT_EQ(red_value_linear(r, rest / 2, rest / 2) > 0, share > saturation) << "red at a share of " << share;
    }
    // The flashing area: a part of the screen just over a quarter fails, just under passes.
    for (const double share : {area + near, area - near}) {
        const int rows = int(std::lround(share * 1000));
        const Report r = analyse(2, flashing(10, white, black, [=](int x, int y) { return y * 10 + x / 100 < rows; }), {1000, 100});
        EXPECT_EQ(!r.failing(0).empty(), share > area) << "pixels flashing over a share of " << share << " of the screen";
    }
}
