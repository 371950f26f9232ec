// The flash rule is written twice, once for the analyzer (flashes/flash_rules.h) and once for the
// limiter on the GPU (draw/shaders/flash_common.glsl): both run here over the same sequences of
// luminance, at the same thresholds, and must find the same transitions, step by step. The limiter
// also carries sRGB's curve back from linear light to 8-bit codes, its own way: it must give every
// code back from the analyzer's linear light.
#include "draw/gl_api.h"
#include "draw/gl_program.h"
#include "draw/shaders.h"
#include "flashes/flash_rules.h"
#include "tests/support/gl_suite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace lightshow;

namespace {

// Each row of `series` followed by the GPU's rule: a bit for each step that makes a transition,
// by turning points (x) and by runs (y).
const char* const follow_src = R"(
uniform highp sampler2D series;
out uvec4 found;
void main() {
    int row = int(gl_FragCoord.y), steps = textureSize(series, 0).x;
    Rule r = rule_from(texelFetch(series, ivec2(0, row), 0).r);
    uvec2 bits = uvec2(0u);
    for (int i = 1; i < steps; ++i) {
        float l = texelFetch(series, ivec2(i, row), 0).r;
        bvec2 t = transitions(r, l);
        bits |= uvec2(t) << uint(i);
        follow(r, l);
    }
    found = uvec4(bits, 0u, 0u);
}
)";

constexpr int steps = 32;
using Sequence = std::vector<float>;

struct Found {
    uint32_t swing = 0, run = 0;
    bool operator==(const Found&) const = default;
};

Found on_cpu(const Sequence& s) {
    flashes::Swing swing;
    flashes::Run run;
    swing.start(s[0]);
    run.start(s[0]);
    Found f;
    for (int i = 1; i < steps; ++i) {
        f.swing |= uint32_t(swing.step(s[i], flashes::min_change, flashes::darker_below)) << i;
        f.run |= uint32_t(run.step(s[i], flashes::min_change, flashes::darker_below)) << i;
    }
    return f;
}

// Runs `main_src`, after the limiter's common shader code, over a column of fragments, one for each
// row of `rows`: the rows in a float texture named `series`, each fragment's uvec4 read back.
std::vector<uint32_t> on_gpu(const char* main_src, const std::vector<std::vector<float>>& rows,
                             const std::function<void(unsigned program)>& set_uniforms) {
    const unsigned program = link_program(whole_view_vertex_src, (std::string(shaders::flash_common) + main_src).c_str());
    glUseProgram(program);
    set_uniforms(program);
    glUniform1i(glGetUniformLocation(program, "series"), 0);
    std::vector<float> values;
    for (const std::vector<float>& r : rows) values.insert(values.end(), r.begin(), r.end());
    const int height = int(rows.size()), width = int(rows.at(0).size());
    unsigned textures[2], framebuffer = 0, vao = 0;
    glGenTextures(2, textures);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, width, height, 0, GL_RED, GL_FLOAT, values.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, 1, height, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT, nullptr);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glViewport(0, 0, 1, height);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::vector<uint32_t> texels(size_t(height) * 4);
    glReadPixels(0, 0, 1, height, GL_RGBA_INTEGER, GL_UNSIGNED_INT, texels.data());
    glDeleteVertexArrays(1, &vao);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(2, textures);
    glDeleteProgram(program);
    return texels;
}

std::vector<Found> on_gpu(const std::vector<Sequence>& all) {
    const std::vector<uint32_t> texels = on_gpu(follow_src, all, [](unsigned program) {
        glUniform1f(glGetUniformLocation(program, "count_change"), flashes::min_change);
        glUniform1f(glGetUniformLocation(program, "count_darker"), flashes::darker_below);
    });
    std::vector<Found> found;
    for (size_t r = 0; r < all.size(); ++r) found.push_back({texels[r * 4], texels[r * 4 + 1]});
    return found;
}

// Each row's linear light as the limiter encodes it to sRGB, 0..1, its bits in the first channel.
const char* const encode_src = R"(
uniform highp sampler2D series;
out uvec4 found;
void main() {
    float l = texelFetch(series, ivec2(0, int(gl_FragCoord.y)), 0).r;
    found = uvec4(floatBitsToUint(to_srgb(vec3(l)).r), 0u, 0u, 0u);
}
)";

// `a` and `b` in turn, from `a`.
Sequence alternating(float a, float b) {
    Sequence s;
    for (int i = 0; i < steps; ++i) s.push_back(i % 2 ? b : a);
    return s;
}

// Steps near the thresholds, 0.003 either side of a change of 0.1 and of the darker level 0.8,
// with wiggles and runs between: a rule whose threshold moves by 0.005 finds other transitions.
std::vector<Sequence> sequences() {
    constexpr float near = 0.003f, change = flashes::min_change, darker = flashes::darker_below;
    std::vector<Sequence> all = {
        alternating(0.0f, change + near),
        alternating(0.0f, change - near),
        alternating(0.5f, 0.5f + change + near),
        alternating(darker - near, darker - near + 0.15f),
        alternating(darker + near, darker + near + 0.15f),
    };
    std::mt19937 random(20261217);
    const float moves[] = {change + near, change - near, -change - near, -change + near, 0.02f, -0.02f, 0.05f, -0.05f, 0.0f};
    const float levels[] = {0.0f, 0.2f, darker - near, darker + near, darker - change - near, darker - change + near};
    for (int n = 0; n < 500; ++n) {
        Sequence s{levels[random() % std::size(levels)]};
        while (int(s.size()) < steps) {
            const float next = s.back() + moves[random() % std::size(moves)];
            s.push_back(next < 0 || next > 1 ? s.back() : next);
        }
        all.push_back(s);
    }
    return all;
}

}  // namespace

class FlashRule : public GlContextSuite {};

TEST_F(FlashRule, TheGpuFindsTheSameTransitionsAsTheAnalyzer) {
    const std::vector<Sequence> all = sequences();
    const std::vector<Found> gpu = on_gpu(all);
    ASSERT_EQ(gpu.size(), all.size());
    int differ = 0;
    uint32_t swings = 0, runs = 0;  // how many transitions were found, so that the table shows some
    for (size_t i = 0; i < all.size(); ++i) {
        const Found cpu = on_cpu(all[i]);
        swings += uint32_t(__builtin_popcount(cpu.swing)), runs += uint32_t(__builtin_popcount(cpu.run));
        if (cpu == gpu[i] || ++differ > 5) continue;
        std::string values;
        for (float v : all[i]) values += std::to_string(v).substr(0, 6) + " ";
        ADD_FAILURE() << "sequence " << i << " (" << values << "): turning points " << std::hex << cpu.swing << " by the analyzer's rule, "
                      << gpu[i].swing << " on the GPU; runs " << cpu.run << " and " << gpu[i].run;
    }
    EXPECT_EQ(differ, 0) << "of " << all.size() << " sequences";
    EXPECT_GT(swings, 1000u) << "the table makes transitions by turning points";
    EXPECT_GT(runs, 1000u) << "and by runs";
}

// Every code's linear light, by the analyzer's table, encoded back by the limiter's curve: within a
// quarter of a level of the code, as its comment promises, across the knee (codes 0 to 10 on the
// straight line, 12.92 times the light) and up the power law.
TEST_F(FlashRule, TheGpuEncodesEveryCodesLightBackToTheCode) {
    std::vector<std::vector<float>> light;
    for (int code = 0; code < 256; ++code) light.push_back({flashes::linear(uint8_t(code))});
    const std::vector<uint32_t> texels = on_gpu(encode_src, light, [](unsigned) {});
    int off = 0;
    for (int code = 0; code < 256; ++code) {
        float encoded;
        std::memcpy(&encoded, &texels[size_t(code) * 4], sizeof encoded);
        if (std::fabs(encoded * 255 - float(code)) <= 0.25f || ++off > 5) continue;
        ADD_FAILURE() << "code " << code << ": its light " << light[size_t(code)][0] << " is encoded as " << encoded * 255;
    }
    EXPECT_EQ(off, 0) << "codes more than a quarter of a level from their own";
}
