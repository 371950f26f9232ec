#include "draw/flash_limiter.h"

#include "draw/gl_api.h"
#include "draw/gl_program.h"
#include "flashes/flash_rules.h"

#include <stdexcept>
#include <string>

namespace lightshow {

namespace {

// Units 2 to 5: the renderer keeps 0 and 1 for the font and the picture.
constexpr int first_unit = 2;

// flash_rules.h's rule, applied to what would be shown. The limiter counts a little more readily
// than the analyzer (`count_change` below its threshold, `count_darker` above), so that no
// difference of rounding between the two lets a transition through uncounted; a refused one
// stops `held_change` from the extreme, well short of the threshold.
const char* const limiter_src = R"(
uniform sampler2D drawn;       // the picture as drawn
uniform sampler2D last_shown;  // rgb as shown; a: the direction of the last transition, (d + 1) / 2
uniform sampler2D last_ages;   // frames since each of the last four transitions, up to 255
uniform sampler2D last_more;   // frames since the fifth and sixth; the last extreme's luminance in 16 bits
uniform bool fresh;
uniform float count_change, count_darker, held_change, window;
layout(location = 0) out vec4 shown;
layout(location = 1) out vec4 ages;
layout(location = 2) out vec4 more;

vec3 to_linear(vec3 c) { return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c)); }
vec3 to_srgb(vec3 l) { return mix(l * 12.92, 1.055 * pow(l, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, l)); }
float luminance(vec3 linear) { return dot(linear, vec3(0.2126, 0.7152, 0.0722)); }
vec2 bytes16(float v) { float n = floor(clamp(v, 0.0, 1.0) * 65535.0 + 0.5); float hi = floor(n / 256.0); return vec2(hi, n - hi * 256.0) / 255.0; }
float from_bytes16(vec2 b) { vec2 n = floor(b * 255.0 + 0.5); return (n.x * 256.0 + n.y) / 65535.0; }

void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec3 d = texelFetch(drawn, at, 0).rgb;
    vec3 d_linear = to_linear(d);
    float ld = luminance(d_linear);
    if (fresh) {
        shown = vec4(d, 0.5);
        ages = vec4(1.0);
        more = vec4(1.0, 1.0, bytes16(ld));
        return;
    }
    vec4 last = texelFetch(last_shown, at, 0);
    vec4 a = min(floor(texelFetch(last_ages, at, 0) * 255.0 + 0.5) + 1.0, 255.0);
    vec4 m = texelFetch(last_more, at, 0);
    vec2 older = min(floor(m.xy * 255.0 + 0.5) + 1.0, 255.0);
    float extreme = from_bytes16(m.zw);
    float direction = floor(last.a * 2.0 + 0.5) - 1.0;

    vec3 colour = d;
    bool onward = (direction > 0.0 && ld >= extreme) || (direction < 0.0 && ld <= extreme);
    if (onward) {
        extreme = ld;
    } else if (abs(ld - extreme) >= count_change && min(ld, extreme) < count_darker) {
        if (older.y >= window) {  // fewer than six transitions in the last second: one more may be
            older = vec2(a.w, older.x);
            a = vec4(0.0, a.xyz);
            direction = sign(ld - extreme);
            extreme = ld;
        } else {  // towards the drawn colour, short of a transition
            vec3 last_linear = to_linear(last.rgb);
            float ls = luminance(last_linear);
            float target = extreme + sign(ld - extreme) * held_change;
            float t = abs(ld - ls) > 1e-6 ? clamp((target - ls) / (ld - ls), 0.0, 1.0) : 0.0;
            colour = to_srgb(mix(last_linear, d_linear, t));
        }
    }
    shown = vec4(colour, (direction + 1.0) * 0.5);
    ages = a / 255.0;
    more = vec4(older / 255.0, bytes16(extreme));
}
)";

}  // namespace

FlashLimiter::FlashLimiter(int width, int height) : width_(width), height_(height) {
    program_ = link_program(whole_view_vertex_src, limiter_src);
    glUseProgram(program_);
    const char* const inputs[] = {"drawn", "last_shown", "last_ages", "last_more"};
    for (int i = 0; i < 4; ++i) glUniform1i(glGetUniformLocation(program_, inputs[i]), first_unit + i);
    glUniform1f(glGetUniformLocation(program_, "count_change"), flashes::min_change - 0.005f);
    glUniform1f(glGetUniformLocation(program_, "count_darker"), flashes::darker_below + 0.005f);
    glUniform1f(glGetUniformLocation(program_, "held_change"), flashes::min_change - 0.02f);
    glUniform1f(glGetUniformLocation(program_, "window"), float(flashes::frames_per_second));
    glGenVertexArrays(1, &vao_);

    glGenTextures(6, &textures_[0][0]);
    glActiveTexture(GL_TEXTURE0 + first_unit);  // made on a unit of its own: the renderer's stay bound
    glGenFramebuffers(2, framebuffers_);
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
    for (int set = 0; set < 2; ++set) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[set]);
        for (int i = 0; i < 3; ++i) {
            glBindTexture(GL_TEXTURE_2D, textures_[set][i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // The shown picture is sampled linearly by the window pass; the state only fetched.
            const GLint filter = i == 0 ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachments[i], GL_TEXTURE_2D, textures_[set][i], 0);
        }
        glDrawBuffers(3, attachments);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the flash limiter cannot render to its state");
    }
    check_gl("the flash limiter's set-up");
}

FlashLimiter::~FlashLimiter() {
    glDeleteFramebuffers(2, framebuffers_);
    glDeleteTextures(6, &textures_[0][0]);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void FlashLimiter::step(unsigned drawn_texture) {
    const int last = current_;
    current_ ^= 1;
    glActiveTexture(GL_TEXTURE0 + first_unit);
    glBindTexture(GL_TEXTURE_2D, drawn_texture);
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + first_unit + 1 + i);
        glBindTexture(GL_TEXTURE_2D, textures_[last][i]);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[current_]);
    glViewport(0, 0, width_, height_);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "fresh"), fresh_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    fresh_ = false;
    check_gl("the flash limiter");
}

}  // namespace lightshow
