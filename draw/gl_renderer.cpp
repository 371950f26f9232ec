/*
 * Replays a Batch's commands in order into the framebuffer of its GlPictureView. The constructor
 * sets up what stays the same between frames: two programs, the font texture, the vertex layout
 * and an index buffer that turns four vertices into two triangles. submit() then uploads the
 * frame's vertices and issues a clear or a draw for each command, choosing program and blending
 * from it. read_rgb565() returns the result as words, while window output and RGB readback go
 * through the view.
 */
#include "draw/gl_renderer.h"

#include "draw/gl_api.h"
#include "draw/gl_program.h"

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

// The one-channel atlas scales the alpha, so under blending a texel of 0 leaves the background
// untouched and 1 gives the full colour.
const char* const glyph_src = R"(
in vec2 v_uv;
in vec4 v_colour;
out vec4 frag;
uniform sampler2D font;
void main() {
    frag = vec4(v_colour.rgb, v_colour.a * texture(font, v_uv).r);
}
)";


constexpr int font_unit = 0;

unsigned link(const char* fragment_src) {
    const unsigned program = link_program(vertex_src.c_str(), fragment_src);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "atlas_size"), FontAtlas::width, FontAtlas::height);
    // The solid program has no `font` uniform; its location comes back as -1 and is passed over.
    if (const GLint font = glGetUniformLocation(program, "font"); font >= 0) glUniform1i(font, font_unit);
    return program;
}

}  // namespace

// The member view_ is built before this body runs, so its framebuffer already exists when
// warm_up() submits a batch.
GlRenderer::GlRenderer() {
    solid_ = link(solid_src);
    glyph_ = link(glyph_src);
    const std::vector<uint8_t> texels = FontAtlas::texels();
    // Hard pixel edges at any scale.
    font_ = make_texture(font_unit, GL_R8, FontAtlas::width, FontAtlas::height, GL_RED, GL_UNSIGNED_BYTE, texels.data(), GL_NEAREST);

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glGenBuffers(1, &ebo_);
    // The vertex array object records this binding, so binding vao_ in submit() brings the indices
    // along.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the colour bytes: 255 reaches the shader as 1.0.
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
    // Two blend modes, two alphas and a rectangle or a glyph make eight combinations, drawn
    // through submit() as a real frame would be.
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
    // Waits for the driver, so the cost is paid before the constructor returns.
    glFinish();
}

GlRenderer::~GlRenderer() {
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteTextures(1, &font_);
    glDeleteProgram(glyph_);
    glDeleteProgram(solid_);
}

// Needs vao_ bound, since the upload goes to its element buffer. The pattern does not depend on
// the frame, so the buffer is replaced only to grow; quad 1, for example, gets 4, 5, 6, 4, 6, 7.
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
    glActiveTexture(GL_TEXTURE0 + font_unit);  // another pass or renderer may have used it since
    glBindTexture(GL_TEXTURE_2D, font_);
    glBindFramebuffer(GL_FRAMEBUFFER, view_.framebuffer());
    glViewport(0, 0, width, height);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto& v = batch.vertices();
    // A batch without vertices skips the upload, but its commands, such as a clear, still run.
    if (!v.empty()) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STREAM_DRAW);
        // Asking for double leaves headroom: a frame of 5000 quads grows the initial 8192 to
        // 10000, and no later frame of up to 5000 rebuilds it.
        grow_indices(batch.quads() * 2);
    }
    for (const Command& c : batch.commands()) {
        if (c.kind == Command::Kind::clear) {
            glClearColor(c.clear_colour.r / 255.0f, c.clear_colour.g / 255.0f, c.clear_colour.b / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            continue;
        }
        glUseProgram(c.glyphs ? glyph_ : solid_);
        // Opaque runs overwrite the target, so blending is switched per command and not assumed
        // from the one before.
        if (c.opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            // Source 0.8 at alpha 0.5 over 0.4 gives 0.4 + 0.4 = 0.8 as light, which adds, and 0.4
            // + 0.2 = 0.6 otherwise, which mixes.
            glBlendFunc(GL_SRC_ALPHA, c.blend == Blend::light ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        // The last argument is a byte offset into the index buffer: first_quad 10 starts at 10 * 6
        // * 4 = 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.first_quad) * 6 * sizeof(uint32_t)));
    }
    check_gl("the frame's drawing");
}

Picture GlRenderer::read_rgb565() {
    Picture rows(static_cast<size_t>(width) * height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, view_.framebuffer());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    // Format and type match the texture's RGB565 layout, so the words come back without being
    // widened to 8 bits.
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, rows.data());
    check_gl("reading the picture's words back");
    for (int y = 0; y < height / 2; ++y)  // GL's rows run bottom-up
        std::swap_ranges(rows.begin() + y * width, rows.begin() + (y + 1) * width, rows.begin() + (height - 1 - y) * width);
    return rows;
}

}  // namespace lightshow
