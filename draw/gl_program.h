// Shader programs for the renderer's passes, written once in the subset that OpenGL 3.3 core and
// WebGL 2 share; and the developer's check for GL errors.
#pragma once

namespace lightshow {

// Compiles and links; throws std::runtime_error with the driver's reason when it cannot.
unsigned link_program(const char* vertex_src, const char* fragment_src);

// One triangle that covers the viewport, for passes over a whole picture; reads no vertex data.
extern const char* const whole_view_vertex_src;

// In debug and sanitizer builds: any GL error ends the program where it was made, naming it.
void check_gl(const char* where);

}  // namespace lightshow
