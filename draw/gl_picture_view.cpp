/*
 * Keeps the show's picture in one RGB565 texture, filled either from CPU memory by show() or by a
 * GL renderer drawing through picture_fbo_. draw_to_window() then samples that texture into the
 * letterboxed part of the framebuffer it is given. read_rgb() runs the same pass into an
 * off-screen target when the size asked for differs from the picture's, so bars and scaling come
 * back as a window would have them. GL bindings are shared with other renderers, so the passes
 * bind their own program, texture and framebuffer instead of counting on what an earlier call
 * left.
 */
#include "draw/gl_picture_view.h"

#include "draw/gl_api.h"
#include "draw/gl_program.h"
#include "draw/letterbox.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace lightshow {

namespace {

// The picture in the window (as drawn, or as the gentle mode shows it), sampled with the
// sharp-bilinear rule.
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

constexpr int output_unit = 2;  // for the picture as shown, while it is made: not the picture's

}  // namespace

GlPictureView::GlPictureView() {
    // A 16-bit texture, sampled linearly by the window pass, drawn into by a GL renderer.
    picture_ = make_texture(picture_unit, GL_RGB565, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr, GL_LINEAR);
    picture_fbo_ = make_framebuffer(picture_, "to a 16-bit RGB565 target");
    window_ = link_program(whole_view_vertex_src, window_src);
    glUseProgram(window_);
    // A sampler uniform keeps its value in the program, so draw_to_window() has only origin and
    // scale left to set.
    glUniform1i(glGetUniformLocation(window_, "picture"), picture_unit);
    glGenVertexArrays(1, &window_vao_);  // the window pass reads no vertex data
    glDisable(GL_DITHER);  // the same pixels on every driver
}

// Names still 0, such as output_fbo_ when no other size was ever read back, are ignored by the
// glDelete calls.
GlPictureView::~GlPictureView() {
    glDeleteVertexArrays(1, &window_vao_);
    glDeleteFramebuffers(1, &output_fbo_);
    glDeleteTextures(1, &output_);
    glDeleteProgram(window_);
    glDeleteFramebuffers(1, &picture_fbo_);
    glDeleteTextures(1, &picture_);
}

void GlPictureView::show(const Picture& picture) {
    // The loop below copies width * height words, so the picture must hold at least that many; its
    // top row 0 lands in GL's row 767.
    upload_.resize(picture.size());
    for (int y = 0; y < height; ++y)  // GL's rows run bottom-up
        std::copy_n(picture.begin() + (height - 1 - y) * width, width, upload_.begin() + y * width);
    glActiveTexture(GL_TEXTURE0 + picture_unit);
    glBindTexture(GL_TEXTURE_2D, picture_);
    // Pixel-store state belongs to the context and make_texture() leaves it at 1, so it is set
    // again here for 16-bit words.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, upload_.data());
    check_gl("the picture's upload");
}

unsigned GlPictureView::output_framebuffer(int out_width, int out_height) {
    // One target is kept: asking again for the same size returns it, another size replaces it.
    if (output_fbo_ && output_width_ == out_width && output_height_ == out_height) return output_fbo_;
    glDeleteFramebuffers(1, &output_fbo_);
    glDeleteTextures(1, &output_);
    output_ = make_texture(output_unit, GL_RGBA8, out_width, out_height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);  // never sampled while drawn into
    output_fbo_ = make_framebuffer(output_, "a picture of " + std::to_string(out_width) + "x" + std::to_string(out_height) +
                                                " to read it back");
    output_width_ = out_width, output_height_ = out_height;
    return output_fbo_;
}

void GlPictureView::draw_to_window(int window_width, int window_height, unsigned framebuffer) {
    // Must come before the viewport is narrowed: it binds the target, sets the full viewport and
    // blackens the whole window, which leaves the bars black.
    clear_window(window_width, window_height, framebuffer);
    // A 1920x1080 window gives scale min(1.875, 1.40625) = 1.40625, so the box is 1440x1080 at x =
    // 240, y = 0.
    const Letterbox box = letterbox(window_width, window_height, width, height);
    glViewport(box.x, box.y, box.width, box.height);
    // GlRenderer leaves blending as its last command needed it; here the picture replaces what is
    // there.
    glDisable(GL_BLEND);
    glUseProgram(window_);
    glActiveTexture(GL_TEXTURE0 + picture_unit);
    glBindTexture(GL_TEXTURE_2D, picture_);
    // Both box.y and gl_FragCoord count from the bottom, so the origin needs no turning over.
    glUniform2f(glGetUniformLocation(window_, "origin"), float(box.x), float(box.y));
    glUniform1f(glGetUniformLocation(window_, "scale"), float(box.scale));
    glBindVertexArray(window_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    check_gl("the picture's way to the window");
}

void GlPictureView::clear_window(int window_width, int window_height, unsigned framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, window_width, window_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlPictureView::finish() { glFinish(); }

std::vector<uint8_t> GlPictureView::read_rgb(int out_width, int out_height) {
    // The picture itself when nothing lies between it and the window; otherwise the window pass.
    unsigned source = picture_fbo_;
    // At 1024x768 the letterbox has scale 1 and no bars, so the window pass would change nothing
    // and is skipped.
    if (out_width != width || out_height != height) {
        source = output_framebuffer(out_width, out_height);
        draw_to_window(out_width, out_height, source);
    }
    std::vector<uint8_t> rows(static_cast<size_t>(out_width) * out_height * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows are packed without padding. At GL's default of 4, a 1023-pixel row of 3069 bytes would
    // take 3072 and the read would run past the end of `rows`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out_width, out_height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    check_gl("reading the picture back");
    // GL's rows run bottom-up: turned over in place.
    const size_t stride = static_cast<size_t>(out_width) * 3;
    // With an odd height the middle row is its own mirror and stays where it is.
    for (int y = 0; y < out_height / 2; ++y)
        std::swap_ranges(rows.begin() + y * stride, rows.begin() + (y + 1) * stride, rows.begin() + (out_height - 1 - y) * stride);
    return rows;
}

}  // namespace lightshow
