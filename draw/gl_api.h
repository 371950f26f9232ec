// The OpenGL the renderer is written against: OpenGL 3.3 core on the desktop (through libepoxy),
// WebGL 2 in a browser (OpenGL ES 3.0). The shaders are written once, in the common subset, and
// get the target's version line.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
namespace lightshow {
inline constexpr const char* glsl_version = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
}
#else
#include <epoxy/gl.h>
namespace lightshow {
inline constexpr const char* glsl_version = "#version 330 core\n";
}
#endif
