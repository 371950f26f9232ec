/*
 * Makes a surfaceless EGL context current on the constructing thread and releases it in the
 * destructor. GL objects must be made after it and deleted before it goes.
 */
#include "draw/offscreen_gl.h"

#include <epoxy/egl.h>

#include <dlfcn.h>

namespace lightshow {

OffscreenGl::OffscreenGl() {
    // libepoxy loads EGL at the first call and aborts the process when it cannot: asked first.
    if (!dlopen("libEGL.so.1", RTLD_LAZY | RTLD_GLOBAL))
        throw std::runtime_error("no EGL library to load (libEGL.so.1)");
    // Asked without a display, EGL lists its client extensions, so this works before any display
    // exists.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        throw std::runtime_error("no off-screen EGL platform (EGL_MESA_platform_surfaceless)");
    EGLDisplay dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr))
        throw std::runtime_error("no off-screen EGL display");
    display_ = dpy;
    const EGLint config_attrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglBindAPI(EGL_OPENGL_API);
    eglChooseConfig(dpy, config_attrs, &config, 1, &configs);
    const EGLint context_attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // Without a matching config the context is made with none, which is possible because it never
    // gets a surface.
    EGLContext ctx = eglCreateContext(dpy, configs ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, context_attrs);
    // With no surface there is no default framebuffer to draw into, so rendering has to go to
    // framebuffer objects.
    if (ctx == EGL_NO_CONTEXT || !eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        // The destructor does not run when a constructor throws, so the display is given up here.
        eglTerminate(dpy);
        throw std::runtime_error("no off-screen OpenGL 3.3 core context");
    }
    context_ = ctx;
}

OffscreenGl::~OffscreenGl() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    eglTerminate(display_);
}

}  // namespace lightshow
