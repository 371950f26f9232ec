// The CPU renderer against the GL renderer on llvmpipe, case by case at the edges of each rule:
// every picture read back from GL and required identical, word for word, with every span kernel
// this CPU runs and on one thread and on two.
#include "draw/batch.h"
#include "draw/cpu_renderer.h"
#include "flashes/work_pool.h"
#include "tests/support/gl_suite.h"
#include "tests/support/picture_difference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>

using namespace lightshow;

namespace {

// An alpha that Batch keeps as exactly `byte` / 255.
double alpha_of(int byte) { return (byte + 0.5) / 255; }

// A background with every 5-bit level of red and blue and every 6-bit level of green along each
// row (drawn unblended, so each level is its colour's top bits).
void levels_background(Batch& b) {
    b.set_blend(Blend::alpha);
    b.set_alpha(1);
    b.set_rotation(0);
    b.set_scale(1, 1);
    for (int x = 0; x < picture_width; ++x) {
        b.set_colour((x & 31) << 3, (x & 63) << 2, ((x >> 5) & 31) << 3);
        b.fill_rect(x, 0, 1, picture_height);
    }
}

// Every alpha, one row each, with four source colours, in `mode`, over every level.
void every_alpha_over_every_level(Batch& b, Blend mode, int frame) {
    levels_background(b);
    b.set_blend(mode);
    static constexpr int sources[][3] = {{255, 255, 255}, {0, 0, 0}, {128, 64, 200}, {37, 250, 3}, {7, 129, 255}, {200, 3, 77}};
    for (int y = 0; y < 3 * 256; ++y) {
        const int* s = sources[frame * 3 + y / 256];
        b.set_colour(s[0], s[1], s[2]);
        b.set_alpha(alpha_of(y % 256));
        b.fill_rect(0, y, picture_width, 1);
    }
}

// Rows whose window position rounds onto the rasterizer's grid differently when the viewport's
// multiply-add is fused (as llvmpipe's compiled shader does it) than when it is rounded twice.
std::vector<float> rows_at_fused_ties(int count) {
    std::vector<float> rows;
    const auto grid_row = [](float window_y) { return std::lrint((window_y - 0.5f) * 256); };
    constexpr float half = picture_height / 2;
    for (float y = 1; y < picture_height - 1 && int(rows.size()) < count; y = std::nextafter(y, float(picture_height))) {
        const float ndc = 1.0f - y / half;
        const long fused = grid_row(std::fma(ndc, half, half)), twice = grid_row(ndc * half + half);
        if (fused != twice && (fused % 256 == 0 || twice % 256 == 0)) {
            rows.push_back(y);
            y += 5;  // the next one well apart
        }
    }
    return rows;
}

struct Case {
    const char* name;
    int frames;
    void (*draw)(Batch& b, int frame);
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }  // in test listings, not its bytes

void grey_clear(Batch& b) {
    b.set_clear_colour(90, 100, 110);
    b.clear();
    b.set_blend(Blend::alpha);
    b.set_rotation(0);
    b.set_scale(1, 1);
    b.set_line_width(1);
    b.set_colour(250, 240, 10);
    b.set_alpha(0.6);
}

const Case cases[] = {
    {"TheClearAtEveryLevel", 256,
     [](Batch& b, int v) {
         b.set_clear_colour(v, 255 - v, (v * 7) % 256);
         b.clear();
     }},
    {"UnblendedQuadsAtEveryLevel", 1,
     [](Batch& b, int) {
         grey_clear(b);
         b.set_alpha(1);
         for (int v = 0; v < 256; ++v) {
             b.set_colour(v, 255 - v, (v * 7) % 256);
             b.fill_rect(v * 4, 0, 4, picture_height);
         }
     }},
    {"EveryAlphaOverEveryLevelAlphaBlended", 2, [](Batch& b, int f) { every_alpha_over_every_level(b, Blend::alpha, f); }},
    {"EveryAlphaOverEveryLevelLightBlended", 2, [](Batch& b, int f) { every_alpha_over_every_level(b, Blend::light, f); }},
    {"VerticesExactlyOnPixelCentres", 1,
     [](Batch& b, int) {
         grey_clear(b);
         for (int i = 0; i < 40; ++i) {
             b.set_rotation(i * 45);  // corners turned onto centres and between them
             b.fill_rect(20.5 + i * 24, 100.5, 10, 10);
             b.fill_rect(20 + i * 24, 200, 7, 3);
             b.line(10 + i * 25, 300, 20 + i * 25, 300 + i);
         }
     }},
    {"EdgesAlongRowsAndColumns", 1,
     [](Batch& b, int) {
         grey_clear(b);
         for (int i = 0; i < 32; ++i) {
             const double f = i / 32.0;  // every sub-pixel offset of the grid, and the halves
             b.fill_rect(10 + i * 30 + f, 10, 20, 20 + f);
             b.fill_rect(10 + i * 30, 60 + f, 20 + f, 20);
             b.fill_rect(10.5 + i * 30, 110.5, 20 - f, 20.5);
             b.set_alpha(1);
             b.fill_rect(10 + i * 30 + f, 160 + f, 20, 20);
             b.set_alpha(0.6);
         }
     }},
    {"QuadsThinnerThanAPixel", 1,
     [](Batch& b, int) {
         grey_clear(b);
         for (int i = 0; i < 64; ++i) {
             const double f = i / 64.0;
             b.fill_rect(8 + i * 15 + f, 10, 0.1 + f * 0.8, 100);
             b.fill_rect(8, 120 + i * 9 + f, 300, 0.05 + f * 0.9);
             b.set_line_width(0.02 + f * 0.9);
             b.line(400 + i * 9, 130, 480 + i * 9 + f, 700);
             b.line(400, 120 + i * 9 + f, 1000, 150 + i * 9);
         }
     }},
    {"PositionsAtTheFusedMultiplyAddsTies", 1,
     [](Batch& b, int) {
         grey_clear(b);
         const std::vector<float> rows = rows_at_fused_ties(60);
         for (size_t i = 0; i < rows.size(); ++i) {
             b.fill_rect(10 + 16.0 * i, rows[i], 8, 4);       // the top edge on the tie
             b.fill_rect(10 + 16.0 * i, rows[i] - 4, 8, 4);   // the bottom edge
         }
     }},
    {"LinesThinnerThanTheGrid", 1,
     [](Batch& b, int) {
         grey_clear(b);
         std::mt19937 rng(7);
         std::uniform_real_distribution<double> x(0, picture_width), y(0, picture_height), u(0, 1);
         for (int i = 0; i < 3000; ++i) {  // their corners snap together, out of order or into one
             b.set_line_width(u(rng) * 0.02);
             b.line(x(rng), y(rng), x(rng), y(rng));
         }
     }},
    {"LongLinesThroughTheCorners", 4,
     [](Batch& b, int frame) {
         grey_clear(b);
         std::mt19937 rng(static_cast<unsigned>(frame) + 11);
         std::uniform_real_distribution<double> far(-20000, 20000), u(0, 1);
         for (int i = 0; i < 2000; ++i) {
             b.set_line_width(0.5 + u(rng) * 3);
             const double cx = u(rng) < 0.5 ? 0 : picture_width, cy = u(rng) < 0.5 ? 0 : picture_height;
             const double a = u(rng) * 6.283, r = 5 + u(rng) * 60;  // through a point near a corner
             const double px = cx + r * std::cos(a), py = cy + r * std::sin(a), d = far(rng);
             b.line(px - d * std::sin(a + 1), py + d * std::cos(a + 1), px + d * std::sin(a + 1), py - d * std::cos(a + 1));
             b.set_rotation(u(rng) * 360);
             b.fill_rect(cx + far(rng) / 400, cy + far(rng) / 400, u(rng) * 200, u(rng) * 200);
             b.set_rotation(0);
         }
     }},
    {"FarOutsideThePicture", 1,
     [](Batch& b, int) {
         grey_clear(b);
         b.fill_rect(-1e7, -1e7, 2e7, 2e7);  // the whole picture and more
         b.fill_rect(5000, 5000, 100, 100);    // nothing
         b.fill_rect(-5000, 100, 100, 100);
         b.set_rotation(33);
         b.fill_rect(-3e5, 200, 6e5, 3);
         b.set_rotation(0);
         b.set_line_width(2.5);
         b.line(-1e6, -3e5, 2e6, 9e5);
         b.line(512, 384, 1e9, 1e9 - 7);
         b.line(-40000, 767.5, 40000, 0.25);
     }},
    {"CrossingEachBorder", 1,
     [](Batch& b, int) {
         grey_clear(b);
         for (int i = 0; i < 24; ++i) {
             const double f = i / 24.0;
             b.set_rotation(i * 15);
             b.fill_rect(-10 + f, 30 * i, 40, 20);           // left
             b.fill_rect(1000 + f, 30 * i, 40, 20);          // right
             b.fill_rect(40 * i + 20, -15 - f, 30, 30);      // top
             b.fill_rect(40 * i + 20, 750 + f, 30, 30);      // bottom
             b.set_rotation(0);
             b.set_line_width(1 + f);
             b.line(-300 + i * 5, 100 + i * 3, 1300 - i * 7, 700 - i * 11);  // through two borders
             b.line(500 + i * 13, -200, 560 - i * 17, 1000 + i);
         }
         b.set_rotation(10);
         b.fill_rect(-50, -50, 1200, 900);  // all four borders, every corner
     }},
    {"MirroredByANegativeScale", 1,
     [](Batch& b, int) {
         grey_clear(b);
         // Whole scales: a glyph's texel edges never fall exactly on a pixel centre (see Glyphs).
         static constexpr double scales[][2] = {{-1, 1}, {1, -1}, {-1, -1}, {-3, 2}};
         for (int i = 0; i < 4; ++i) {
             b.set_scale(scales[i][0], scales[i][1]);
             for (int r = 0; r < 8; ++r) {
                 b.set_rotation(r * 40);
                 b.fill_rect(150 + 220 * i, 100 + 80 * r, 50.5, 30.25);
             }
             b.set_rotation(0);
             b.text("MIRROR", 200 + 200 * i, 400);
             b.line(100 + 200 * i, 700, 180 + 200 * i, 650);
         }
     }},
    // At whole scales from whole positions, as the show writes them. (At another scale a centre can
    // fall exactly on the edge between two texels, where llvmpipe's own interpolation decides.)
    {"Glyphs", 1,
     [](Batch& b, int) {
         grey_clear(b);
         std::string all;
         for (int c = 32; c < 128; ++c) all += static_cast<char>(c);
         b.set_alpha(1);
         b.set_colour(0, 0, 0);
         b.text(all, 0, 0);
         b.set_scale(2, 2);
         b.text(all.substr(0, 48), 0, 20);
         b.text(all.substr(48), 0, 60);
         b.set_blend(Blend::light);
         b.set_alpha(0.7);
         b.set_colour(200, 50, 255);
         b.set_scale(3, 2);
         b.text("  MUSIC: 'RERA' BY K7S", 10, 120);
         b.set_blend(Blend::alpha);
         b.set_alpha(0.4);
         b.set_scale(1, 1);
         b.set_rotation(30);
         b.text("TURNED TEXT", 400, 300);
         b.set_rotation(0);
         b.text("ACROSS THE BORDER", 990, 760);
     }},
    {"SeededRandomQuads", 8,
     [](Batch& b, int frame) {
         grey_clear(b);
         std::mt19937 rng(static_cast<unsigned>(frame) + 1);
         std::uniform_real_distribution<double> x(-200, picture_width + 200), y(-200, picture_height + 200), u(0, 1);
         for (int i = 0; i < 600; ++i) {
             b.set_blend(u(rng) < 0.5 ? Blend::alpha : Blend::light);
             b.set_colour(int(u(rng) * 256), int(u(rng) * 256), int(u(rng) * 256));
             b.set_alpha(u(rng) < 0.2 ? 1 : u(rng));
             b.set_rotation(u(rng) < 0.3 ? 0 : u(rng) * 360);
             b.set_scale(u(rng) < 0.1 ? -1 : 1, 1);
             b.set_line_width(u(rng) * 3);
             if (u(rng) < 0.5)
                 b.fill_rect(x(rng), y(rng), u(rng) * 300, u(rng) * 100);
             else
                 b.line(x(rng), y(rng), x(rng), y(rng));
         }
     }},
};

class CpuRender : public GlSuite, public ::testing::WithParamInterface<Case> {};

TEST_P(CpuRender, DrawsTheGlRenderersPixels) {
    const Case& c = GetParam();
    flashes::WorkPool three(3);
    CpuRenderer one(1), two(2), shared(three);
    const struct {
        CpuRenderer* cpu;
        const char* name;
    } renderers[] = {{&one, "one thread"}, {&two, "two threads"}, {&shared, "a pool of three threads it shares"}};
    for (int frame = 0; frame < c.frames; ++frame) {
        Batch batch;
        c.draw(batch, frame);
        plain_->submit(batch);
        const Picture want = plain_->read_rgb565();
        for (const auto& [cpu, name] : renderers)
            for (const blend::SpanKernels* kernels : blend::runnable_span_kernels()) {
                cpu->use_span_kernels(*kernels);
                cpu->draw(batch);
                const PictureDifference d(cpu->picture(), want);
                ASSERT_EQ(d.pixels, 0u) << "frame " << frame << " with the " << kernels->name << " kernels on " << name
                                        << ": first at " << d.first << " (CPU, not GL)";
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, CpuRender, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
