#include "draw/gl_renderer.h"

#include "draw/gl_api.h"
#include "draw/gl_program.h"
#include "draw/letterbox.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace lightshow {

namespace {

// Target pixels (origin top left) into clip coordinates; the half sizes are constants of the
// shader, as draw/raster_positions.cpp divides by them.
const std::string vertex_src = R"(
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
out vec2 v_uv;
out vec4 v_colour;
uniform vec2 atlas_size;
void main() {
    gl_Position = vec4(pos.x / )" + std::to_string(picture_width / 2) + R"(.0 - 1.0, 1.0 - pos.y / )" +
                              std::to_string(picture_height / 2) + R"(.0, 0.0, 1.0);
    v_uv = uv / atlas_size;
    v_colour = colour;
}
)";

const char* const solid_src = R"(
in vec4 v_colour;
out vec4 frag;
void main() {
    frag = v_colour;
}
)";

const char* const glyph_src = R"(
in vec2 v_uv;
in vec4 v_colour;
out vec4 frag;
uniform sampler2D font;
void main() {
    frag = vec4(v_colour.rgb, v_colour.a * texture(font, v_uv).r);
}
)";

// The picture in the window, sampled with the sharp-bilinear rule.
const char* const window_src = R"(
out vec4 frag;
uniform sampler2D picture;  // filtered linearly
uniform vec2 origin;        // the picture's lower left corner in window pixels
uniform float scale;        // window pixels per picture pixel
void main() {
    vec2 at = (gl_FragCoord.xy - origin) / scale;  // in picture pixels
    if (scale >= 1.0) {
        // The sample point moves to the centre of the picture pixel it falls in, except within
        // half a window pixel of that pixel's edge, where it slides across to the neighbour.
        vec2 from_centre = fract(at) - 0.5;
        float core = 0.5 - 0.5 / scale;
        at = floor(at) + 0.5 + (from_centre - clamp(from_centre, -core, core)) * scale;
    }
    vec2 uv = at / vec2(textureSize(picture, 0));
    frag = vec4(texture(picture, uv).rgb, 1.0);
}
)";

constexpr int spare_unit = 2;  // for textures made or drawn into: not the font's or the picture's

unsigned link(const char* fragment_src, const char* vertex = vertex_src.c_str()) {
    const unsigned program = link_program(vertex, fragment_src);
    glUseProgram(program);
    if (const GLint atlas = glGetUniformLocation(program, "atlas_size"); atlas >= 0)
        glUniform2f(atlas, FontAtlas::width, FontAtlas::height);
    if (const GLint font = glGetUniformLocation(program, "font"); font >= 0) glUniform1i(font, 0);
    if (const GLint picture = glGetUniformLocation(program, "picture"); picture >= 0) glUniform1i(picture, 1);
    return program;
}

}  // namespace

GlRenderer::GlRenderer() {
    // The picture: a 16-bit texture drawn into, and sampled (unit 1) when shown in the window.
    glGenTextures(1, &picture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, picture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("cannot render to a 16-bit RGB565 target");

    solid_ = link(solid_src);
    glyph_ = link(glyph_src);
    window_ = link(window_src, whole_view_vertex_src);

    const std::vector<uint8_t> texels = FontAtlas::texels();
    glGenTextures(1, &font_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::width, FontAtlas::height, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);  // hard pixel edges at any scale
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &window_vao_);  // the window pass reads no vertex data
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glGenBuffers(1, &ebo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    grow_indices(8192);

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);  // the same pixels on every driver
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    warm_up();
}

// Software drivers compile a pipeline the first time each program meets each blend mode; do it
// now, not in the middle of the show.
void GlRenderer::warm_up() {
    Batch b;
    for (const Blend blend : {Blend::alpha, Blend::light}) {
        b.set_blend(blend);
        for (const double alpha : {1.0, 0.5}) {
            b.set_alpha(alpha);
            b.fill_rect(0, 0, 8, 8);
            b.text("#", 0, 0);
        }
    }
    b.set_clear_colour(0, 0, 0);
    b.clear();
    submit(b);
    glFinish();
}

GlRenderer::~GlRenderer() {
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteVertexArrays(1, &window_vao_);
    glDeleteTextures(1, &font_);
    glDeleteFramebuffers(1, &output_fbo_);
    glDeleteTextures(1, &output_);
    glDeleteProgram(window_);
    glDeleteProgram(glyph_);
    glDeleteProgram(solid_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &picture_);
}

void GlRenderer::grow_indices(size_t quads) {
    if (quads <= index_quads_) return;
    std::vector<uint32_t> idx(quads * 6);
    for (uint32_t q = 0; q < quads; ++q) {
        const uint32_t v = q * 4;
        const uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::copy(pattern, pattern + 6, idx.begin() + q * 6);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    index_quads_ = quads;
}

void GlRenderer::submit(const Batch& batch) {
    glActiveTexture(GL_TEXTURE0);  // the font's unit: another pass or renderer may have used it since
    glBindTexture(GL_TEXTURE_2D, font_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width, height);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto& v = batch.vertices();
    if (!v.empty()) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STREAM_DRAW);
        grow_indices(batch.quads() * 2);
    }
    for (const Command& c : batch.commands()) {
        if (c.kind == Command::Kind::clear) {
            glClearColor(c.clear_colour.r / 255.0f, c.clear_colour.g / 255.0f, c.clear_colour.b / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            continue;
        }
        glUseProgram(c.glyphs ? glyph_ : solid_);
        if (c.opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, c.blend == Blend::light ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.first_quad) * 6 * sizeof(uint32_t)));
    }
    check_gl("the frame's drawing");
}

void GlRenderer::show(const Picture& picture) {
    upload_.resize(picture.size());
    for (int y = 0; y < height; ++y)  // GL's rows run bottom-up
        std::copy_n(picture.begin() + (height - 1 - y) * width, width, upload_.begin() + y * width);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, picture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, upload_.data());
    check_gl("the picture's upload");
}

unsigned GlRenderer::output_framebuffer(int out_width, int out_height) {
    if (output_fbo_ && output_width_ == out_width && output_height_ == out_height) return output_fbo_;
    glDeleteFramebuffers(1, &output_fbo_);
    glDeleteTextures(1, &output_);
    glGenTextures(1, &output_);
    glActiveTexture(GL_TEXTURE0 + spare_unit);
    glBindTexture(GL_TEXTURE_2D, output_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, out_width, out_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);  // never sampled while drawn into
    glGenFramebuffers(1, &output_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, output_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, output_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("cannot render a picture of " + std::to_string(out_width) + "x" +
                                 std::to_string(out_height) + " to read it back");
    output_width_ = out_width, output_height_ = out_height;
    return output_fbo_;
}

void GlRenderer::draw_to_window(int window_width, int window_height, unsigned framebuffer) {
    clear_window(window_width, window_height, framebuffer);
    const Letterbox box = letterbox(window_width, window_height, width, height);
    glViewport(box.x, box.y, box.width, box.height);
    glDisable(GL_BLEND);
    glUseProgram(window_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, picture_);
    glUniform2f(glGetUniformLocation(window_, "origin"), float(box.x), float(box.y));
    glUniform1f(glGetUniformLocation(window_, "scale"), float(box.scale));
    glBindVertexArray(window_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    check_gl("the picture's way to the window");
}

void GlRenderer::clear_window(int window_width, int window_height, unsigned framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, window_width, window_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::finish() { glFinish(); }

Picture GlRenderer::read_rgb565() {
    Picture rows(static_cast<size_t>(width) * height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, rows.data());
    check_gl("reading the picture's words back");
    for (int y = 0; y < height / 2; ++y)  // GL's rows run bottom-up
        std::swap_ranges(rows.begin() + y * width, rows.begin() + (y + 1) * width, rows.begin() + (height - 1 - y) * width);
    return rows;
}

std::vector<uint8_t> GlRenderer::read_rgb(int out_width, int out_height) {
    // The target itself when nothing lies between it and the window; otherwise the window pass.
    unsigned source = fbo_;
    if (out_width != width || out_height != height) {
        source = output_framebuffer(out_width, out_height);
        draw_to_window(out_width, out_height, source);
    }
    std::vector<uint8_t> rows(static_cast<size_t>(out_width) * out_height * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out_width, out_height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    check_gl("reading the picture back");
    // GL's rows run bottom-up: turned over in place.
    const size_t stride = static_cast<size_t>(out_width) * 3;
    for (int y = 0; y < out_height / 2; ++y)
        std::swap_ranges(rows.begin() + y * stride, rows.begin() + (y + 1) * stride, rows.begin() + (out_height - 1 - y) * stride);
    return rows;
}

}  // namespace lightshow
