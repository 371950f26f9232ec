/*
 * Builds GL programs from a vertex and a fragment source, throwing with the driver's log when
 * either step fails, and offers a debug check for GL errors.
 */
#include "draw/gl_program.h"

#include "draw/gl_api.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace lightshow {

// Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3): one triangle covering the whole view,
// with no vertex buffer.
const char* const whole_view_vertex_src = R"(
void main() {
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

namespace {

unsigned compile(GLenum kind, const char* src) {
    const unsigned s = glCreateShader(kind);
    // The version line must come first in a shader, so sources passed here carry none.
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
    // Attached shaders are only marked for deletion and go with the program.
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

// GL keeps an error until asked, so it may stem from any call since the last check.
void check_gl([[maybe_unused]] const char* where) {
#ifndef NDEBUG
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        std::fprintf(stderr, "lightshow: GL error 0x%04x in %s\n", error, where);
        std::abort();
    }
#endif
}

}  // namespace lightshow
