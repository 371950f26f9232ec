/*
 * Wraps the creation of shader programs, textures and framebuffers so that a failed compile, link
 * or completeness check deletes the object at fault and throws. Shader sources are passed without
 * a version line, since compile() puts the target's in front. The returned names belong to the
 * caller, who must delete them while the context is still current.
 */
#include "draw/gl_program.h"

#include "draw/gl_api.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace lightshow {

// Vertex ids 0, 1, 2 give corners (0,0), (2,0), (0,2), which become (-1,-1), (3,-1), (-1,3) in
// clip space: a triangle that contains the whole view.
const char* const whole_view_vertex_src = R"(
void main() {
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

namespace {

unsigned compile(GLenum kind, const char* src) {
    const unsigned s = glCreateShader(kind);
    // GL joins the strings in order, and a #version line has to precede the rest of the shader.
    const char* const parts[] = {glsl_version, src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return s;
}

}  // namespace

unsigned link_program(const char* vertex_src, const char* fragment_src) {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertex_src), fs = compile(GL_FRAGMENT_SHADER, fragment_src);
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
    return program;
}

unsigned make_texture(int unit, int internal_format, int width, int height, unsigned format, unsigned type,
                      const void* texels, int filter) {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Lets rows of any byte length be read without padding, as one-byte texels need. The setting
    // stays in force after the call.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0, format, type, texels);
    // Only level 0 exists, so `filter` must be one without mipmaps; GL's default minifying filter
    // would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

unsigned make_framebuffer(unsigned texture, const std::string& what) {
    unsigned framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // A texture format can be valid for sampling and still not be drawable, which shows only here.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &framebuffer);
        throw std::runtime_error("cannot render " + what);
    }
    return framebuffer;
}

void check_gl([[maybe_unused]] const char* where) {
#ifndef NDEBUG
    // GL holds an error until it is asked for, so the faulty call may be any since the last check;
    // `where` names the step just finished.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        std::fprintf(stderr, "lightshow: GL error 0x%04x in %s\n", error, where);
        std::abort();
    }
#endif
}

}  // namespace lightshow
