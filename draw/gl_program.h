// The GL objects the drawing layer makes, each kind made here once: shader programs, written in
// the subset that OpenGL 3.3 core and WebGL 2 share, textures and framebuffers; and the
// developer's check for GL errors.
#pragma once

#include <string>

namespace lightshow {

// Compiles and links; throws std::runtime_error with the driver's reason when it cannot.
unsigned link_program(const char* vertex_src, const char* fragment_src);

// A 2D texture of `internal_format`, bound on texture unit `unit`, clamped at its edges and
// sampled with `filter`, its texels from `texels` (of `format` and `type`) or undefined.
unsigned make_texture(int unit, int internal_format, int width, int height, unsigned format, unsigned type,
                      const void* texels, int filter);
// A framebuffer drawing into `texture`, left bound; throws std::runtime_error naming `what` when
// the driver cannot draw into it.
unsigned make_framebuffer(unsigned texture, const std::string& what);

// One triangle that covers the viewport, for passes over a whole picture; reads no vertex data.
extern const char* const whole_view_vertex_src;

// In debug and sanitizer builds: any GL error ends the program where it was made, naming it.
void check_gl(const char* where);

}  // namespace lightshow
