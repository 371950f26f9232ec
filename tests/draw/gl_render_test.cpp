// The drawing layer on real OpenGL (Mesa llvmpipe, off screen): pixels read back from the
// 1024x768 RGB565 target.
#include "draw/batch.h"
#include "draw/gl_renderer.h"
#include "draw/letterbox.h"
#include "draw/offscreen_gl.h"
#include "draw/picture_scale.h"
#include "flashes/work_pool.h"

#include "font8x16.h"
#include "tests/support/gl_suite.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace lightshow;

namespace {

struct Rgb8 {
    int r, g, b;
};

class GlRender : public GlSuite {
protected:
    // Draws the batch over a cleared target and reads it back.
    void render() {
        plain_->submit(batch);
        batch.start_frame();
        pixels = plain_->read_rgb();
    }
    Rgb8 at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * GlRenderer::width + x) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    bool dark(int x, int y) const { return at(x, y).r < 128; }

    Batch batch;
    std::vector<uint8_t> pixels;
};

// One step of RGB565 is 8 levels of red and blue and 4 of green.
void expect_rgb565(Rgb8 got, Rgb8 want) {
    EXPECT_NEAR(got.r, want.r, 8);
    EXPECT_NEAR(got.g, want.g, 4);
    EXPECT_NEAR(got.b, want.b, 8);
}

}  // namespace

TEST_F(GlRender, AlphaAndLightBlendOverKnownBackgrounds) {
    batch.set_clear_colour(0, 0, 0);
    batch.clear();
    batch.set_colour(255, 255, 255);
    batch.set_alpha(0.2);
    batch.fill_rect(0, 0, 100, 100);  // alpha blend: 0.2 white over black
    batch.set_clear_colour(0, 0, 0);
    render();
    expect_rgb565(at(50, 50), {51, 51, 51});
    expect_rgb565(at(150, 50), {0, 0, 0});

    batch.set_clear_colour(200, 100, 0);
    batch.clear();
    batch.set_blend(Blend::light);
    batch.set_colour(255, 255, 255);
    batch.set_alpha(0.5);
    batch.fill_rect(0, 0, 100, 100);  // light blend: adds 127, saturating
    batch.fill_rect(0, 0, 50, 100);   // twice on the left half
    batch.set_blend(Blend::alpha);
    render();
    expect_rgb565(at(75, 50), {255, 227, 127});
    expect_rgb565(at(25, 50), {255, 255, 254});
}

TEST_F(GlRender, FullAlphaDrawsTheSameColourAsAClear) {
    // Opaque rectangles skip blending; they must give exactly what blending at alpha 1 gives,
    // the colour itself, whatever lies below.
    batch.set_clear_colour(123, 45, 67);
    batch.clear();
    render();
    const Rgb8 want = at(10, 10);
    batch.set_clear_colour(0, 0, 0);
    batch.clear();
    batch.set_colour(255, 255, 255);
    batch.set_alpha(0.3);
    for (int i = 0; i < 20; ++i) batch.fill_rect(i * 7, i * 5, 60, 60);  // translucent mess below
    batch.set_alpha(1);
    batch.set_colour(123, 45, 67);
    batch.fill_rect(0, 0, 200, 200);
    render();
    for (auto [x, y] : {std::pair{5, 5}, {50, 50}, {120, 90}, {199, 199}}) {
        EXPECT_EQ(at(x, y).r, want.r);
        EXPECT_EQ(at(x, y).g, want.g);
        EXPECT_EQ(at(x, y).b, want.b);
    }
}

TEST_F(GlRender, ClearIgnoresColourAlphaAndBlend) {
    batch.set_blend(Blend::light);
    batch.set_alpha(0);
    batch.set_colour(0, 255, 0);
    batch.set_clear_colour(255, 0, 0);
    batch.clear();
    render();
    for (auto [x, y] : {std::pair{0, 0}, {1023, 767}, {512, 384}}) expect_rgb565(at(x, y), {255, 0, 0});
    batch.set_blend(Blend::alpha);
    batch.set_alpha(1);
}

TEST_F(GlRender, RectangleTurnedFortyFiveDegreesCoversItsOwnArea) {
    batch.set_clear_colour(255, 255, 255);
    batch.clear();
    batch.set_colour(0, 0, 0);
    batch.set_rotation(45);
    batch.fill_rect(512, 300, 100, 100);  // corners (512,300) (582.7,370.7) (512,441.4) (441.3,370.7)
    batch.set_rotation(0);
    render();
    int covered = 0, wrong = 0;
    for (int y = 280; y < 460; ++y)
        for (int x = 420; x < 600; ++x) {
            const double cx = x + 0.5 - 512, cy = y + 0.5 - 300;  // back into the square's own frame
            const double u = cx * std::cos(M_PI / 4) + cy * std::sin(M_PI / 4);
            const double v = -cx * std::sin(M_PI / 4) + cy * std::cos(M_PI / 4);
            const bool inside = u > 0.01 && u < 99.99 && v > 0.01 && v < 99.99;
            const bool outside = u < -0.01 || u > 100.01 || v < -0.01 || v > 100.01;
            covered += dark(x, y);
            wrong += (inside && !dark(x, y)) || (outside && dark(x, y));
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_NEAR(covered, 10000, 150);
}

TEST_F(GlRender, LinesCoverTheirEndPixelsAndHonourFractionalWidth) {
    batch.set_clear_colour(255, 255, 255);
    batch.clear();
    batch.set_colour(0, 0, 0);
    batch.set_line_width(1);
    batch.line(10, 10, 20, 10);
    batch.set_line_width(4.3);
    batch.line(100, 50, 100, 60);
    batch.set_line_width(1);
    batch.line(300, 300, 300, 300);
    render();
    for (int x = 5; x < 25; ++x) {
        EXPECT_EQ(dark(x, 10), x >= 10 && x <= 20) << x;
        EXPECT_FALSE(dark(x, 9));
        EXPECT_FALSE(dark(x, 11));
    }
    int columns = 0;
    for (int x = 90; x < 110; ++x) columns += dark(x, 55);
    EXPECT_GE(columns, 4);
    EXPECT_LE(columns, 5);
    EXPECT_TRUE(dark(100, 50));
    EXPECT_TRUE(dark(100, 60));
    EXPECT_FALSE(dark(100, 61));
    EXPECT_FALSE(dark(100, 49));
    int dot = 0;
    for (int y = 295; y < 305; ++y)
        for (int x = 295; x < 305; ++x) dot += dark(x, y);
    EXPECT_EQ(dot, 1);
    EXPECT_TRUE(dark(300, 300));
}

// The same after another renderer came and went in the same context: every pass keeps to its own
// texture units, or binds its own again.
TEST_F(GlRender, GlyphsAtScaleTwoHaveHardPixelEdges) {
    const auto draw = [&](GlRenderer& renderer) {
        batch.set_clear_colour(255, 255, 255);
        batch.clear();
        batch.set_colour(0, 0, 0);
        batch.set_alpha(1);
        batch.set_scale(2, 2);
        batch.text("@g", 306, 228);
        batch.set_scale(1, 1);
        renderer.submit(batch);
        batch.start_frame();
        pixels = renderer.read_rgb();
    };
    const auto expect_glyphs = [&](const char* how) {
        for (int c = 0; c < 2; ++c) {
            const uint8_t* glyph = kFont8x16["@g"[c] - 32];
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 16; ++x) {
                    const bool set = glyph[y / 2] & (0x80 >> (x / 2));
                    const Rgb8 p = at(306 + c * 16 + x, 228 + y);
                    ASSERT_EQ(p.r, set ? 0 : 255) << how << ": glyph " << c << " at " << x << "," << y;  // pure black or white
                }
        }
    };
    draw(*plain_);
    expect_glyphs("as drawn");
    {
        GlRenderer other;
        draw(other);
        expect_glyphs("by another renderer");
    }
    draw(*plain_);
    expect_glyphs("after another renderer");
}

namespace {

// A window-sized framebuffer standing in for the window, read back bottom row first.
std::vector<uint8_t> draw_to_window(GlRenderer& renderer, int w, int h) {
    unsigned fbo = 0, colour = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    renderer.draw_to_window(w, h, fbo);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
    return out;
}

}  // namespace

// The picture in windows of several sizes: exactly black bars, and hard pixel edges. A window
// pixel that lies wholly inside one picture pixel has that pixel's exact colour (so at 2x every
// picture pixel is an exact 2x2 block); one that straddles an edge lies between its neighbours.
// Plain linear filtering would blend pixels near every edge.
TEST_F(GlRender, ThePictureInAWindowKeepsHardPixelEdges) {
    batch.set_clear_colour(255, 255, 255);
    batch.clear();
    batch.set_colour(0, 0, 0);
    batch.line(300, 100, 300, 600);  // 1-pixel lines, both ways
    batch.line(100, 200, 900, 200);
    batch.set_colour(90, 120, 200);
    batch.fill_rect(501, 401, 3, 2);
    batch.set_colour(0, 0, 0);
    batch.set_scale(2, 2);
    batch.text("PROGRAM: JEX", 306, 304);
    render();
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1920, 1080}, Size{2048, 1536}, Size{1024, 768}, Size{1600, 900}, Size{1280, 1024}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        const std::vector<uint8_t> window = draw_to_window(*plain_, size.w, size.h);
        const Letterbox box = letterbox(size.w, size.h, GlRenderer::width, GlRenderer::height);
        int exact = 0, between = 0, wrong = 0, bars = 0;
        for (int y = 0; y < size.h; ++y) {
            for (int x = 0; x < size.w; ++x) {
                const uint8_t* p = &window[(static_cast<size_t>(y) * size.w + x) * 4];
                const bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
                if (!inside) {
                    bars += p[0] || p[1] || p[2];
                    continue;
                }
                // The picture pixels this window pixel covers (rows counted from the bottom, as GL does).
                const double x0 = (x - box.x) / box.scale, x1 = (x + 1 - box.x) / box.scale;
                const double y0 = (y - box.y) / box.scale, y1 = (y + 1 - box.y) / box.scale;
                const int first_col = int(x0), last_col = std::min(int(std::ceil(x1)) - 1, GlRenderer::width - 1);
                const int first_row = int(y0), last_row = std::min(int(std::ceil(y1)) - 1, GlRenderer::height - 1);
                for (int c = 0; c < 3; ++c) {
                    int low = 255, high = 0;
                    for (int row = first_row; row <= last_row; ++row)
                        for (int col = first_col; col <= last_col; ++col) {
                            const int v = pixels[(static_cast<size_t>(GlRenderer::height - 1 - row) * GlRenderer::width + col) * 3 + c];
                            low = std::min(low, v), high = std::max(high, v);
                        }
                    if (p[c] < low - 1 || p[c] > high + 1) ++wrong;
                }
                (first_col == last_col && first_row == last_row ? exact : between)++;
            }
        }
        EXPECT_EQ(bars, 0) << "bars not black";
        EXPECT_EQ(wrong, 0) << "channels outside the picture pixels they cover (" << exact << " inside one, "
                            << between << " across an edge)";
        if (box.scale == 2) {
            EXPECT_EQ(between, 0);
        }
    }
}

// A picture drawn elsewhere is shown as it is: read back word for word, and in a window the same
// as the frame drawn by the GL itself.
TEST_F(GlRender, APictureTakenFromMemoryIsShownAsItIs) {
    Picture picture(static_cast<size_t>(GlRenderer::width) * GlRenderer::height);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    plain_->show(picture);
    const Picture back = plain_->read_rgb565();
    size_t differ = 0, first = 0;
    for (size_t i = picture.size(); i-- > 0;)
        if (back[i] != picture[i]) ++differ, first = i;
    EXPECT_EQ(differ, 0u) << "words differ, the first at x " << first % GlRenderer::width << ", y " << first / GlRenderer::width;

    batch.set_clear_colour(255, 255, 255);
    batch.clear();
    batch.set_colour(0, 0, 0);
    batch.line(300, 100, 300, 600);
    batch.set_colour(90, 120, 200);
    batch.fill_rect(501, 401, 3, 2);
    render();
    const std::vector<uint8_t> drawn = draw_to_window(*plain_, 1600, 900);
    plain_->show(plain_->read_rgb565());
    EXPECT_EQ(draw_to_window(*plain_, 1600, 900), drawn) << "the window pass shows a picture from memory otherwise";
}

// Every RGB565 word widened to 8 bits on the CPU as the GL reads it back and as the window pass
// samples it at the picture's own size.
TEST_F(GlRender, EveryWordIsWidenedAsTheGlWidensIt) {
    Picture picture(static_cast<size_t>(GlRenderer::width) * GlRenderer::height);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i);  // each word, 12 times
    plain_->show(picture);
    const std::vector<uint8_t> read = plain_->read_rgb();
    const std::vector<uint8_t> sampled = draw_to_window(*plain_, GlRenderer::width, GlRenderer::height);
    int read_differ = 0, sampled_differ = 0;
    std::string first;
    for (size_t i = 0; i < 65536; ++i) {
        const Rgb24 cpu = rgb24_of(static_cast<uint16_t>(i));
        const uint8_t* r = &read[i * 3];
        const size_t x = i % GlRenderer::width, y = GlRenderer::height - 1 - i / GlRenderer::width;
        const uint8_t* s = &sampled[(y * GlRenderer::width + x) * 4];
        const bool read_ok = r[0] == cpu.r && r[1] == cpu.g && r[2] == cpu.b;
        const bool sampled_ok = s[0] == cpu.r && s[1] == cpu.g && s[2] == cpu.b;
        read_differ += !read_ok, sampled_differ += !sampled_ok;
        if ((!read_ok || !sampled_ok) && first.empty())
            first = "word " + std::to_string(i) + ": CPU " + std::to_string(cpu.r) + "," + std::to_string(cpu.g) + "," +
                    std::to_string(cpu.b) + "; read " + std::to_string(r[0]) + "," + std::to_string(r[1]) + "," +
                    std::to_string(r[2]) + "; sampled " + std::to_string(s[0]) + "," + std::to_string(s[1]) + "," +
                    std::to_string(s[2]);
    }
    EXPECT_EQ(read_differ, 0) << "words read back otherwise; the first " << first;
    EXPECT_EQ(sampled_differ, 0) << "words sampled otherwise; the first " << first;
}

// The picture scaled into a frame on the CPU is the window pass's frame, channel for channel, at
// the capture's sizes: the picture itself, whole and uneven scales above 1 (sharp bilinear), and
// below 1 (plain bilinear). Random words put every pair of levels side by side.
TEST_F(GlRender, ThePictureScaledOnTheCpuIsTheWindowPass) {
    Picture picture(static_cast<size_t>(GlRenderer::width) * GlRenderer::height);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i * 2654435761u >> 9);
    plain_->show(picture);
    flashes::WorkPool pool(2);
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1024, 768}, Size{1920, 1080}, Size{3840, 2160}, Size{1600, 900}, Size{800, 600},
                            Size{2048, 1536}, Size{2560, 1440}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        const std::vector<uint8_t> window = draw_to_window(*plain_, size.w, size.h);
        const PictureScaler scaler(size.w, size.h);
        const std::vector<uint8_t> cpu = scaler.scale(picture, &pool);
        ASSERT_EQ(cpu.size(), static_cast<size_t>(size.w) * size.h * 3);
        EXPECT_TRUE(cpu == scaler.scale(picture)) << "the rows shared among threads differ from the rows on one";
        long differ = 0, most = 0;
        std::string first;
        for (int y = 0; y < size.h; ++y) {
            for (int x = 0; x < size.w; ++x) {
                const uint8_t* g = &window[(static_cast<size_t>(size.h - 1 - y) * size.w + x) * 4];
                const uint8_t* c = &cpu[(static_cast<size_t>(y) * size.w + x) * 3];
                for (int k = 0; k < 3; ++k) {
                    if (g[k] == c[k]) continue;
                    if (first.empty())
                        first = " (the first at x " + std::to_string(x) + ", y " + std::to_string(y) + ": GL " +
                                std::to_string(g[k]) + ", CPU " + std::to_string(c[k]) + ")";
                    ++differ, most = std::max<long>(most, std::abs(g[k] - c[k]));
                }
            }
        }
        EXPECT_EQ(differ, 0) << "channels differ, by up to " << most << first;
    }
}
