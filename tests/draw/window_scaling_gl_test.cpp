// The picture scaled on the CPU for a display without GL against the GL window pass on llvmpipe,
// at whole-number scales, where the GL pass too shows each picture pixel as an exact block.
#include "draw/window_scaling.h"

#include "tests/support/gl_suite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lightshow;

namespace {

class WindowScalingGl : public GlSuite {};

}  // namespace

// Every RGB565 word, in windows whose bars lie beside, above and below the picture (an odd row
// left over goes where the GL pass puts it): the same window pixels as the GL pass's, colours
// widened alike.
TEST_F(WindowScalingGl, TheSameWindowPixelsAsTheGlPassAtWholeScales) {
    Picture picture(size_t(picture_width) * picture_height);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint16_t(i * 40503u);  // every word, scattered
    plain_->show(picture);
    WindowScaler scaler;
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1024, 869}, {1124, 768}, {2048, 1536}, {2149, 1536}, {2048, 1537}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const std::vector<uint8_t> gl = plain_->read_rgb(w, h);
        std::vector<uint32_t> ours(size_t(w) * h);
        scaler.scale(picture, ours.data(), w, h, w * 4, {});
        size_t differ = 0, first = 0;
        for (size_t i = ours.size(); i-- > 0;) {
            const uint32_t p = ours[i];
            if (gl[i * 3] != (p >> 16 & 255) || gl[i * 3 + 1] != (p >> 8 & 255) || gl[i * 3 + 2] != (p & 255)) ++differ, first = i;
        }
        EXPECT_EQ(differ, 0u) << "window pixels differ, the first at x " << first % w << ", y " << first / w << ": GL "
                              << int(gl[first * 3]) << "," << int(gl[first * 3 + 1]) << "," << int(gl[first * 3 + 2])
                              << ", ours " << std::hex << ours[first];
    }
}

// At scales between whole numbers the GL pass blends the one window pixel that straddles a
// picture pixel's edge: wherever it shows a picture pixel unblended (a checkerboard's red or
// blue), the CPU shows the same one.
TEST_F(WindowScalingGl, WhereTheGlPassShowsAPicturePixelWholeItIsTheSameOne) {
    Picture board(size_t(picture_width) * picture_height);
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x) board[size_t(y) * picture_width + x] = (x + y) % 2 ? 0xf800 : 0x001f;
    plain_->show(board);
    WindowScaler scaler;
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1920, 1080}, {1600, 900}, {1280, 1024}, {2560, 1440}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const std::vector<uint8_t> gl = plain_->read_rgb(w, h);
        std::vector<uint32_t> ours(size_t(w) * h);
        scaler.scale(board, ours.data(), w, h, w * 4, {});
        size_t whole = 0, differ = 0, first = 0;
        for (size_t i = ours.size(); i-- > 0;) {
            const uint32_t shown = uint32_t(gl[i * 3]) << 16 | uint32_t(gl[i * 3 + 1]) << 8 | gl[i * 3 + 2];
            if (shown != 0xff0000 && shown != 0x0000ff) continue;
            ++whole;
            if (ours[i] != shown) ++differ, first = i;
        }
        EXPECT_GT(whole, ours.size() / 100) << "window pixels the GL pass shows unblended";
        EXPECT_EQ(differ, 0u) << "of " << whole << " window pixels shown whole differ, the first at x " << first % w << ", y "
                              << first / w;
    }
}
