// The drawing layer on real OpenGL (Mesa llvmpipe, off screen): pixels read back from the
// 1024x768 RGB565 target.
#include "platform/batch.h"
#include "platform/gl_renderer.h"
#include "platform/offscreen_gl.h"

#include "font8x16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct Rgb8 {
    int r, g, b;
};

class GlRender : public ::testing::Test {
protected:
    // One context and one renderer serve the whole suite, while gtest builds a new batch for each
    // test. The context comes first because the renderer needs it to make GL calls.
    static void SetUpTestSuite() {
        gl_ = std::make_unique<OffscreenGl>();
        renderer_ = std::make_unique<GlRenderer>();
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: the renderer goes while the context it was made in still
        // exists.
        renderer_.reset();
        gl_.reset();
    }
    // Draws the batch over a cleared target and reads it back.
    void render() {
        renderer_->submit(batch);
        batch.start_frame();
        pixels = renderer_->read_rgb();
    }
    Rgb8 at(int x, int y) const {
        // Three bytes per pixel, row after row, so (50, 50) starts at (50 * 1024 + 50) * 3 =
        // 153750. Valid only after render() has filled the pixels, and for x below 1024 and y
        // below 768.
        const size_t i = (static_cast<size_t>(y) * GlRenderer::width + x) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Red alone is enough where a test draws only black on white.
    bool dark(int x, int y) const { return at(x, y).r < 128; }

    Batch batch;
    std::vector<uint8_t> pixels;
    static inline std::unique_ptr<OffscreenGl> gl_;
    static inline std::unique_ptr<GlRenderer> renderer_;
};

// One step of RGB565 is 8 levels of red and blue and 4 of green.
void expect_rgb565(Rgb8 got, Rgb8 want) {
    // A channel may be one step off either way, which leaves room for rounding: 51 in five bits is
    // step 6 of 31, read back as about 49.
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
    // 0.2 * 255 = 51 in each channel.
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
    // One layer over (200, 100, 0): 327 is cut to 255, 100 + 127 = 227, 0 + 127 = 127. The second
    // layer takes green past 255 as well and blue to 254.
    expect_rgb565(at(75, 50), {255, 227, 127});
    expect_rgb565(at(25, 50), {255, 255, 254});
}

TEST_F(GlRender, FullAlphaDrawsTheSameColourAsAClear) {
    // Opaque rectangles skip blending; they must give exactly what blending at alpha 1 gives,
    // the colour itself, whatever lies below.
    batch.set_clear_colour(123, 45, 67);
    batch.clear();
    render();
    // Read back from a clear instead of written as 123, 45, 67, so both sides carry the same
    // RGB565 rounding and can be compared exactly.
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
    // The points lie over different depths of the translucent squares: one layer at (5, 5), eight
    // at (50, 50), nine at (120, 90) and bare black at (199, 199), the rectangle's last pixel.
    for (auto [x, y] : {std::pair{5, 5}, {50, 50}, {120, 90}, {199, 199}}) {
        EXPECT_EQ(at(x, y).r, want.r);
        EXPECT_EQ(at(x, y).g, want.g);
        EXPECT_EQ(at(x, y).b, want.b);
    }
}

TEST_F(GlRender, ClearIgnoresColourAlphaAndBlend) {
    // Each setting would show if the clear obeyed it: alpha 0 would leave no red, and the draw
    // colour is green.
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
            // The half takes the pixel's centre. The rectangle turns about its own (x, y) corner,
            // so that is the origin to turn back around.
            const double cx = x + 0.5 - 512, cy = y + 0.5 - 300;  // back into the square's own frame
            const double u = cx * std::cos(M_PI / 4) + cy * std::sin(M_PI / 4);
            const double v = -cx * std::sin(M_PI / 4) + cy * std::cos(M_PI / 4);
            // Centres exactly on an edge count as neither inside nor outside, since either result
            // is acceptable there. Pixel (511, 300) is one: cx = -0.5 and cy = 0.5 give u = 0.
            const bool inside = u > 0.01 && u < 99.99 && v > 0.01 && v < 99.99;
            const bool outside = u < -0.01 || u > 100.01 || v < -0.01 || v > 100.01;
            covered += dark(x, y);
            wrong += (inside && !dark(x, y)) || (outside && dark(x, y));
        }
    EXPECT_EQ(wrong, 0);
    // The area is 100 * 100. The two edges that meet at (512, 300) pass through about 71 pixel
    // centres each, which the tolerance covers.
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
    // A width of 4.3 covers four or five pixel centres, depending on where its edges fall.
    EXPECT_GE(columns, 4);
    EXPECT_LE(columns, 5);
    EXPECT_TRUE(dark(100, 50));
    EXPECT_TRUE(dark(100, 60));
    EXPECT_FALSE(dark(100, 61));
    EXPECT_FALSE(dark(100, 49));
    int dot = 0;
    for (int y = 295; y < 305; ++y)
        for (int x = 295; x < 305; ++x) dot += dark(x, y);
    // A line of no length still draws its one end pixel.
    EXPECT_EQ(dot, 1);
    EXPECT_TRUE(dark(300, 300));
}

TEST_F(GlRender, GlyphsAtScaleTwoHaveHardPixelEdges) {
    batch.set_clear_colour(255, 255, 255);
    batch.clear();
    batch.set_colour(0, 0, 0);
    batch.set_alpha(1);
    batch.set_scale(2, 2);
    batch.text("@g", 306, 228);
    batch.set_scale(1, 1);
    render();
    for (int c = 0; c < 2; ++c) {
        // The font starts at the space, code 32, so '@' (64) is glyph 32.
        const uint8_t* glyph = kFont8x16["@g"[c] - 32];
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 16; ++x) {
                // Each font pixel becomes a 2x2 block, and the top bit is the leftmost column: x =
                // 5 tests 0x80 >> 2.
                const bool set = glyph[y / 2] & (0x80 >> (x / 2));
                const Rgb8 p = at(306 + c * 16 + x, 228 + y);
                ASSERT_EQ(p.r, set ? 0 : 255) << "glyph " << c << " at " << x << "," << y;  // pure black or white
            }
    }
}
