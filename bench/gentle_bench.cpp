// The gentle mode against the show as drawn, over a whole show (fixed seed), off screen: what the
// flash limiter costs per frame with GL completion (llvmpipe here), the frame drawn and shown in a
// 1024x768 window each way; how far the gentle picture departs from the drawn one (mean difference
// in relative luminance, and the share of pixels within one level of 8 bits) in the calm seconds,
// those the analyzer finds within the limit with half a flash to spare, and in the others; and the
// analyzer's verdicts on both, by each reading. Beside the cost, what bounds it from below: the
// least that a pass keeping state for every pixel costs here, and how much of the picture changes
// from one frame to the next (which no pass may skip).
// Usage: gentle_bench [FROM [TO]]   (seconds; default: the whole show; the limiter starts two
// seconds before FROM)
#include "draw/gl_program.h"
#include "draw/gl_renderer.h"
#include "draw/offscreen_gl.h"
#include "flashes/analyzer.h"
#include "runner/landmarks.h"
#include "runner/show_runner.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string>
#include <vector>

using namespace lightshow;

namespace {

using Clock = std::chrono::steady_clock;

// A window's framebuffer of the picture's size.
struct Window {
    unsigned colour = 0, framebuffer = 0;
    Window() {
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GlRenderer::width, GlRenderer::height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    }
};

double shown_frame_ms(GlRenderer& r, const Batch& b, const Window& window) {
    const auto t0 = Clock::now();
    r.submit(b);
    r.draw_to_window(GlRenderer::width, GlRenderer::height, window.framebuffer);
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The least that keeping 16 bytes of state for every pixel costs: one pass that reads the drawn
// picture (RGB565) and the state and writes the picture and the state, as the limiter's pass over
// every pixel must at least. The median of `frames`, each finished.
double per_pixel_state_ms(int frames = 120) {
    constexpr int w = GlRenderer::width, h = GlRenderer::height;
    const unsigned program = link_program(whole_view_vertex_src, R"(
uniform sampler2D drawn;
uniform highp usampler2D last;
layout(location = 0) out vec4 shown;
layout(location = 1) out uvec4 state;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    shown = texelFetch(drawn, at, 0);
    state = texelFetch(last, at, 0) + 1u;
}
)");
    const auto texture = [&](GLenum format, GLenum layout, GLenum type) {
        unsigned t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, layout, type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return t;
    };
    const unsigned drawn = texture(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5), shown = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    const unsigned state[2] = {texture(GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT), texture(GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT)};
    unsigned targets[2] = {}, vao = 0;
    glGenFramebuffers(2, targets);
    constexpr GLenum outputs[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    for (int i = 0; i < 2; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, targets[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, shown, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, state[i], 0);
        glDrawBuffers(2, outputs);
    }
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "drawn"), 0);
    glUniform1i(glGetUniformLocation(program, "last"), 1);
    glViewport(0, 0, w, h);
    glDisable(GL_BLEND);
    std::vector<double> ms;
    for (int f = 0; f < frames; ++f) {
        glBindFramebuffer(GL_FRAMEBUFFER, targets[f & 1]);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, drawn);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, state[(f + 1) & 1]);
        const auto t0 = Clock::now();
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    glDeleteFramebuffers(2, targets);
    glDeleteTextures(2, state);
    glDeleteTextures(1, &drawn);
    glDeleteTextures(1, &shown);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    return median(ms);
}

// The share of the picture's 64x64 tiles (a software rasterizer's) in which any pixel of `now`
// differs from `before`.
double share_of_tiles_changed(const std::vector<uint8_t>& before, const std::vector<uint8_t>& now) {
    constexpr int tile = 64, w = GlRenderer::width, h = GlRenderer::height, row = tile * 3;
    int changed = 0;
    for (int ty = 0; ty < h; ty += tile)
        for (int tx = 0; tx < w; tx += tile)
            for (int y = ty; y < ty + tile; ++y) {
                const size_t at = (size_t(y) * w + size_t(tx)) * 3;
                if (!std::equal(&now[at], &now[at] + row, &before[at])) {
                    ++changed;
                    break;
                }
            }
    return double(changed) / double((w / tile) * (h / tile));
}

double share_within_a_level(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    long within = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        within += std::abs(a[i] - b[i]) <= 1 && std::abs(a[i + 1] - b[i + 1]) <= 1 && std::abs(a[i + 2] - b[i + 2]) <= 1;
    return double(within) / double(a.size() / 3);
}

double mean_luminance_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        sum += std::fabs(double(flashes::luminance(a[i], a[i + 1], a[i + 2])) - flashes::luminance(b[i], b[i + 1], b[i + 2]));
    return sum / double(a.size() / 3);
}

}  // namespace

int main(int argc, char** argv) {
    const long from = argc > 1 ? std::atol(argv[1]) * 60 : 0;
    const long to = argc > 2 ? std::atol(argv[2]) * 60 : last_frame + 1;
    OffscreenGl gl;
    GlRenderer plain, gentle;
    gentle.set_gentle(true);
    const Window window;
    ShowRunner runner(reference_seed);
    flashes::Analyzer drawn_flashes(GlRenderer::width, GlRenderer::height, from),
        shown_flashes(GlRenderer::width, GlRenderer::height, from);
    std::vector<double> cost, difference, within, changed;
    std::vector<uint8_t> last_drawn;
    for (long f = std::max(0L, from - 120); f < to && !runner.finished(); ++f) {
        runner.compose(f);
        const double plain_ms = shown_frame_ms(plain, runner.batch(), window);
        const double gentle_ms = shown_frame_ms(gentle, runner.batch(), window);
        if (f < from) continue;
        cost.push_back(gentle_ms - plain_ms);
        const std::vector<uint8_t> a = plain.read_rgb(), b = gentle.read_rgb();
        drawn_flashes.add(a.data());
        shown_flashes.add(b.data());
        difference.push_back(mean_luminance_difference(a, b));
        if (!last_drawn.empty()) changed.push_back(share_of_tiles_changed(last_drawn, a));
        last_drawn = a;
        within.push_back(share_within_a_level(a, b));
    }
    // Per second of the drawn show: within the limit with half a flash to spare by every deciding
    // reading, the second after one without (where a held area may still ease back), or without.
    const size_t seconds = difference.size() / 60 + 2;
    std::vector<bool> spare(seconds + 1, true);
    for (const auto& s : drawn_flashes.report().seconds)
        spare[size_t(s.second - from / 60)] = std::max(s.flashes, s.red_flashes) <= flashes::max_transitions / 2.0 - 0.5;
    struct Kind {
        const char* name;
        double sum = 0, least = 1;
        long frames = 0, close = 0;  // frames, and those with 99.5 % of pixels within a level
        std::set<size_t> far = {};   // the seconds of frames that are not
        void add(double d, double w, size_t second) {
            sum += d, ++frames, least = std::min(least, w);
            w >= 0.995 ? void(++close) : void(far.insert(second));
        }
    } calm{"calm: half a flash to spare"}, after{"calm, after others (held areas ease back)"}, others{"without half a flash to spare"};
    for (size_t f = 0; f < difference.size(); ++f) {
        const size_t s = f / 60, second = size_t(from / 60) + s;
        Kind& kind = !spare[s] ? others : s > 0 && !spare[s - 1] ? after : calm;
        kind.add(difference[f], within[f], second);
    }
    std::vector<double> sorted = cost;
    std::sort(sorted.begin(), sorted.end());
    std::printf("| the gentle show against the show as drawn | |\n|---|---|\n");
    std::printf("| stretch | %ld-%ld s |\n", from / 60, (from + long(difference.size())) / 60);
    std::printf("| cost of a frame over the drawn one, drawn and shown in a 1024x768 window with GL completion (%s) | "
                "median %.2f ms, p99 %.2f ms, most %.2f ms |\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100],
                sorted.back());
    std::printf("| the least a pass over every pixel keeping 16 bytes of state for each costs: reading the drawn picture "
                "and the state, writing both | median %.2f ms |\n",
                per_pixel_state_ms());
    std::printf("| 64x64 tiles in which the drawn picture changes from one frame to the next | median %.0f %%, mean %.0f %% |\n",
                100 * median(changed), 100 * std::accumulate(changed.begin(), changed.end(), 0.0) / double(changed.size()));
    std::printf("| seconds over the limit, as drawn / gently | %zu / %zu |\n\n", drawn_flashes.report().failing().size(),
                shown_flashes.report().failing().size());
    std::printf("| seconds as drawn | frames | mean difference in relative luminance | pixels within a level of the drawn ones, "
                "worst frame | frames with 99.5 %% of them within a level | seconds with a frame that has not |\n"
                "|---|---|---|---|---|---|\n");
    for (const Kind* k : {&calm, &after, &others}) {
        std::string seconds;
        for (const size_t second : k->far) seconds.append(seconds.empty() ? "" : ", ").append(std::to_string(second));
        std::printf("| %s | %ld | %.4f | %.2f %% | %.1f %% | %s |\n", k->name, k->frames, k->frames ? k->sum / double(k->frames) : 0.0,
                    100 * k->least, k->frames ? 100.0 * double(k->close) / double(k->frames) : 0.0, seconds.c_str());
    }
    std::printf("\n| reading | seconds over the limit as drawn | gently | which, gently |\n|---|---|---|---|\n");
    for (size_t i = 0; i < flashes::readings.size(); ++i) {
        std::string gently;
        for (const auto* s : shown_flashes.report().failing(i)) gently.append(gently.empty() ? "" : ", ").append(std::to_string(s->second));
        std::printf("| %s%s | %zu | %zu | %s |\n", flashes::name_of(flashes::readings[i]).c_str(),
                    flashes::readings[i].deciding() ? "" : " (reported)", drawn_flashes.report().failing(i).size(),
                    shown_flashes.report().failing(i).size(), gently.c_str());
    }
}
