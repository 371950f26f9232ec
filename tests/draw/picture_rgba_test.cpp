// The picture as 8-bit RGBA (a 2D canvas's pixels) against what the GL's window pass shows for
// the same picture on real OpenGL (Mesa llvmpipe, off screen): every RGB565 word alike.
#include "draw/gl_renderer.h"
#include "draw/picture_rgba.h"

#include "tests/support/gl_suite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace lightshow;

namespace {

class PictureRgba : public GlSuite {};

TEST_F(PictureRgba, EveryWordAsTheGlShowsIt) {
    // Every word once, along the first 64 rows, and a 2x window: each picture pixel an exact block.
    static_assert(picture_width * 64 == 65536);
    Picture picture(size_t(picture_width) * picture_height, 0);
    for (size_t word = 0; word < 65536; ++word) picture[word] = uint16_t(word);
    plain_->show(picture);
    const std::vector<uint8_t> shown = plain_->read_rgb(2 * picture_width, 2 * picture_height);
    std::vector<uint8_t> rgba(picture.size() * 4);
    picture_rgba8(picture, rgba.data());

    int differ = 0;
    std::string first;
    for (size_t word = 0; word < 65536; ++word) {
        const size_t x = word % picture_width, y = word / picture_width;
        const uint8_t* gl = &shown[((2 * y) * 2 * picture_width + 2 * x) * 3];
        const uint8_t* ours = &rgba[word * 4];
        if (gl[0] == ours[0] && gl[1] == ours[1] && gl[2] == ours[2] && ours[3] == 255) continue;
        if (differ++ == 0) {
            char line[96];
            std::snprintf(line, sizeof line, "word 0x%04zx: GL %d,%d,%d, ours %d,%d,%d,%d", word, gl[0], gl[1], gl[2],
                          ours[0], ours[1], ours[2], ours[3]);
            first = line;
        }
    }
    EXPECT_EQ(differ, 0) << "words shown otherwise than the GL shows them; the first: " << first;
}

}  // namespace
