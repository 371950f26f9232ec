// The gentle mode's pass over every pixel draws a 64x64 tile as held only where the tile pass flags
// it: every pixel whose hold, interpolated between block centres, may be above nothing must lie in
// a flagged tile, or it is shown as drawn where it should be held (an edge along the tile).
#include "draw/gl_api.h"
#include "draw/gl_program.h"
#include "draw/shaders.h"
#include "tests/support/gl_suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace lightshow;

namespace {

constexpr int across = 256, down = 192, tile = 64, tiles_across = 1024 / tile, tiles_down = 768 / tile;

// The tile pass's flags for a picture in which one block, at `x`, `y`, holds the least it can.
std::vector<bool> flags_for_block(int x, int y) {
    std::vector<unsigned char> look(size_t(across) * down * 4, 0);
    look[(size_t(y) * across + size_t(x)) * 4] = 1;
    const unsigned program = link_program(whole_view_vertex_src, shaders::flash_tiles);
    unsigned textures[2], framebuffer = 0, vao = 0;
    glGenTextures(2, textures);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tiles_across, tiles_down, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, across, down, 0, GL_RGBA, GL_UNSIGNED_BYTE, look.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "look"), 0);
    glViewport(0, 0, tiles_across, tiles_down);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::vector<unsigned char> texels(size_t(tiles_across) * tiles_down * 4);
    glReadPixels(0, 0, tiles_across, tiles_down, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glDeleteVertexArrays(1, &vao);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(2, textures);
    glDeleteProgram(program);
    std::vector<bool> flags;
    for (size_t i = 0; i < texels.size(); i += 4) flags.push_back(texels[i] > 0);
    return flags;
}

// Whether a block's hold reaches into the span of pixels [from, from + tile): sampled linearly
// between block centres, block b weighs on pixels 4b - 2 to 4b + 5.
bool reaches(int block, int from) { return 4 * block + 5 >= from && 4 * block - 2 < from + tile; }

}  // namespace

class FlashTiles : public GlContextSuite {};

TEST_F(FlashTiles, EveryPixelThatMayHoldIsInATileDrawnAsHeld) {
    // Blocks inside a tile, on either side of a tile's edge, one and two blocks from it, and at the
    // picture's edges.
    const int xs[] = {0, 1, 8, 14, 15, 16, 17, 18, 31, 32, 33, 254, 255}, ys[] = {0, 15, 16, 40, 47, 48, 49, 191};
    for (const int x : xs)
        for (const int y : ys) {
            const std::vector<bool> flags = flags_for_block(x, y);
            for (int ty = 0; ty < tiles_down; ++ty)
                for (int tx = 0; tx < tiles_across; ++tx) {
                    const bool reached = reaches(x, tx * tile) && reaches(y, ty * tile);
                    ASSERT_EQ(flags[size_t(ty) * tiles_across + size_t(tx)], reached)
                        << "block " << x << ", " << y << " and tile " << tx << ", " << ty << ": "
                        << (reached ? "its hold reaches the tile, which is drawn as though nothing held"
                                    : "the tile is drawn as held for nothing");
                }
        }
}
