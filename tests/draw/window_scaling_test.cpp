#include "draw/letterbox.h"
#include "draw/window_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace lightshow;

namespace {

constexpr uint32_t pad = 0xa5a5a5a5;  // what the rows' padding holds before and must hold after

// A window's pixels with `spare` padding words at the end of each row.
struct Window {
    int width, height, spare;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(width + spare) * height, pad);
    uint32_t at(int x, int y) const { return pixels[size_t(y) * (width + spare) + x]; }
    int pitch() const { return (width + spare) * 4; }
};

// A picture whose every pixel says its column (`across`) or its row, counted from 1.
Picture numbered(bool across) {
    Picture p(size_t(picture_width) * picture_height);
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x) p[size_t(y) * picture_width + x] = uint16_t(1 + (across ? x : y));
    return p;
}

// The picture word a window pixel shows (0 for a black bar).
uint16_t word_of(uint32_t pixel) {
    static const std::map<uint32_t, uint16_t> words = [] {
        std::map<uint32_t, uint16_t> m;
        for (uint32_t w = 0; w < 65536; ++w) m[window_pixel(uint16_t(w), {})] = uint16_t(w);
        return m;
    }();
    const auto it = words.find(pixel);
    return it == words.end() ? 0xffff : it->second;
}

// The picture columns (or rows) along one line of window pixels, as runs: each shown value and
// how many window pixels show it.
std::vector<std::pair<int, int>> runs(const std::vector<uint16_t>& along) {
    std::vector<std::pair<int, int>> r;
    for (const uint16_t v : along) {
        if (!r.empty() && r.back().first == v) ++r.back().second;
        else r.push_back({v, 1});
    }
    return r;
}

}  // namespace

// In windows of many sizes (one scaler, following each change of size): the picture lies where
// the GL pass puts it, between bars of exact black; every picture column and row, in order, is a
// run of whole window pixels, all of a run within one of the others' length: hard pixel edges,
// exact blocks at a whole-number scale. Below 1x the rows and columns left out are spread evenly.
// The rows' padding is left alone.
TEST(WindowScaling, EveryPicturePixelIsAHardEdgedBlockBetweenBlackBars) {
    WindowScaler scaler;
    const Picture columns = numbered(true), rows = numbered(false);
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{
             {1024, 768}, {2048, 1536}, {1920, 1080}, {1600, 900}, {1280, 1024}, {1366, 768}, {2148, 1536}, {1024, 769}, {1025, 768},
             {3840, 2160}, {800, 600}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Letterbox box = letterbox(w, h, picture_width, picture_height);
        const int top = h - box.y - box.height;  // the box counts rows from the bottom
        for (const bool across : {true, false}) {
            Window win{w, h, 3};
            scaler.scale(across ? columns : rows, win.pixels.data(), w, h, win.pitch(), {});
            int lit = 0, padding = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    if ((x < box.x || x >= box.x + box.width || y < top || y >= top + box.height) && win.at(x, y) != 0) ++lit;
                for (int x = w; x < w + 3; ++x) padding += win.at(x, y) != pad;
            }
            EXPECT_EQ(lit, 0) << "window pixels in the bars not black";
            EXPECT_EQ(padding, 0) << "padding words written";
            // One line through the picture's area, along the way the picture is numbered.
            std::vector<uint16_t> line;
            const int length = across ? box.width : box.height;
            for (int i = 0; i < length; ++i)
                line.push_back(word_of(across ? win.at(box.x + i, top + box.height / 2) : win.at(box.x + box.width / 2, top + i)));
            const auto shown = runs(line);
            const int size = across ? picture_width : picture_height;
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front().first, 1) << "the first picture " << (across ? "column" : "row");
            EXPECT_EQ(shown.back().first, size) << "the last picture " << (across ? "column" : "row");
            int longest = 0, shortest = length, largest_step = 0;
            for (size_t i = 0; i < shown.size(); ++i) {
                longest = std::max(longest, shown[i].second), shortest = std::min(shortest, shown[i].second);
                if (i == 0) continue;
                ASSERT_GT(shown[i].first, shown[i - 1].first) << "out of order at run " << i;
                largest_step = std::max(largest_step, shown[i].first - shown[i - 1].first);
            }
            if (box.scale >= 1) {
                EXPECT_EQ(int(shown.size()), size) << "picture " << (across ? "columns" : "rows") << " shown";
                EXPECT_LE(longest - shortest, 1) << "runs from " << shortest << " to " << longest << " window pixels";
                if (box.scale == std::floor(box.scale)) {
                    EXPECT_EQ(longest, int(box.scale)) << "blocks at a whole scale";
                }
            } else {
                EXPECT_EQ(longest, 1);
                EXPECT_LE(largest_step, int(std::ceil(1 / box.scale))) << "picture pixels left out together";
            }
            // Every window row (column) of the picture's area shows the same line.
            int unlike = 0;
            for (int y = top; y < top + box.height; ++y)
                for (int x = box.x; x < box.x + box.width; ++x)
                    unlike += word_of(win.at(x, y)) != line[size_t(across ? x - box.x : y - top)];
            EXPECT_EQ(unlike, 0) << "window pixels off their line";
        }
    }
}

// The channels land where the window's pixels keep them, and full and none stay full and none.
TEST(WindowScaling, ChannelsGoWhereTheWindowKeepsThem) {
    struct Case {
        uint16_t word;
        PixelLayout layout;
        uint32_t pixel;
    };
    const Case cases[] = {
        {0xffff, {}, 0xffffff},        {0x0000, {}, 0},         {0xf800, {}, 0xff0000},
        {0x07e0, {}, 0x00ff00},        {0x001f, {}, 0x0000ff},  {0xf800, {0, 8, 16}, 0x0000ff},
        {0x001f, {0, 8, 16}, 0xff0000}, {0xffff, {24, 16, 8}, 0xffffff00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(window_pixel(c.word, c.layout), c.pixel);
    }
}
