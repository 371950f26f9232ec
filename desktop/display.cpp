#include "desktop/display.h"

#include "base/clock.h"
#include "desktop/full_screen.h"
#include "runner/refresh.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace lightshow {

namespace {

std::string sdl_error(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// "0 (DP-1, 1920x1080), 1 (HDMI-1, 1280x1024)"
std::string screens_there_are() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        SDL_GetDisplayBounds(i, &r);
        const char* name = SDL_GetDisplayName(i);
        list += (i ? ", " : "") + std::to_string(i) + " (" + (name ? std::string(name) + ", " : "") + std::to_string(r.w) + "x" +
                std::to_string(r.h) + ")";
    }
    return list;
}

// A window of the size asked for, shrunk to fit the screen's usable area with its shape kept.
SDL_Rect window_on(int screen, const Placement& where) {
    SDL_Rect usable{0, 0, where.width, where.height};
    SDL_GetDisplayUsableBounds(screen, &usable);
    const double fit = std::min({1.0, double(usable.w) / where.width, double(usable.h) / where.height});
    return {int(SDL_WINDOWPOS_CENTERED_DISPLAY(screen)), int(SDL_WINDOWPOS_CENTERED_DISPLAY(screen)),
            std::max(1, int(where.width * fit)), std::max(1, int(where.height * fit))};
}

}  // namespace

Display::Display(const Placement& where) : windowed_(where.window) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");  // stay on screen when another window takes focus
#if defined(__linux__)
    // Only drivers that put a picture in front of someone; SDL would otherwise fall back to an
    // invisible off-screen driver. Wayland needs a session's runtime folder (and complains on
    // stderr without one).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("XDG_RUNTIME_DIR") ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw DisplayError(sdl_error("no display available (no X server, Wayland compositor or KMS device)"));
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    if (where.screen >= SDL_GetNumVideoDisplays()) {
        const std::string why = "there is no screen " + std::to_string(where.screen) + "; the screens are " + screens_there_are();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw NoSuchScreen(why);
    }
    constexpr Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (where.window) {
        const SDL_Rect r = window_on(where.screen, where);
        window_ = SDL_CreateWindow("lightshow", r.x, r.y, r.w, r.h, flags | SDL_WINDOW_RESIZABLE);
    } else {
        // Full screen on the desktop's own mode: the physical mode is never switched, so nothing
        // can be left behind in a changed mode however the process ends. The window is made to
        // cover the display even before the request is answered: where no window manager answers
        // it (a bare X session, a kiosk) it would otherwise keep a smaller size and crop the picture.
        SDL_Rect screen{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, GlRenderer::width, GlRenderer::height};
        if (SDL_GetDisplayBounds(where.screen, &screen) != 0)
            screen = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, GlRenderer::width, GlRenderer::height};
        window_ = open_full_screen_window("lightshow", screen, flags | SDL_WINDOW_BORDERLESS);
    }
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DisplayError(sdl_error("cannot open the display window"));
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = sdl_error("OpenGL 3.3 core is not available");
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DisplayError(why);
    }
    try {
        renderer_ = std::make_unique<GlRenderer>();
    } catch (const std::exception& e) {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DisplayError(e.what());
    }
    refresh_ms_ = measure_refresh();
}

Display::~Display() {
    renderer_.reset();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Display::hide_pointer() { SDL_ShowCursor(SDL_DISABLE); }

// Swaps a few frames with vsync requested and times them. A display that proves to refresh
// steadily has its presents timed to its refreshes; anything else shows each frame at once.
double Display::measure_refresh() {
    // The blank target, blitted once: a software driver compiles the blit here, not at the
    // first frame of the show.
    show_target();
    renderer_->finish();
    if (SDL_GL_SetSwapInterval(1) != 0) return 0;
    constexpr int samples = 10;
    double intervals[samples];
    double last = 0;
    for (int i = -1, unpaced = 0; i < samples; ++i) {
        show_target();
        SDL_GL_SwapWindow(window_);
        renderer_->finish();  // the swap has really happened, not just been queued
        const double now = clock_ms::monotonic();
        if (i >= 0) {
            intervals[i] = now - last;
            if (intervals[i] < 2.5 && ++unpaced == 3) break;  // swaps wait for no refresh at all
        }
        last = now;
        if (i == samples - 1) {
            if (const double period = steady_refresh_ms(intervals, samples)) return period;
        }
    }
    SDL_GL_SetSwapInterval(0);
    return 0;
}

void Display::show_target() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);  // pixels, not window units: right on HiDPI; followed as it changes
    renderer_->draw_to_window(w, h);
}

void Display::render(const Batch& frame) {
    renderer_->submit(frame);
    show_target();
    renderer_->finish();  // the frame's whole cost is spent here, not hidden in the swap
}

void Display::present() { SDL_GL_SwapWindow(window_); }

int Display::escape_hits() {
    int hits = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) ++hits;
        // Full screen, a request to quit or close the window is refused: the show ends only by
        // Escape or by itself. A window's close button ends it, as any window's does.
        if (windowed_ && e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) ++hits;
    }
    return hits;
}

}  // namespace lightshow
