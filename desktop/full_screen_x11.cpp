#include "desktop/full_screen.h"

#include <SDL_syswm.h>

#include <cstring>

namespace lightshow {

namespace {

// Marks an unmapped X11 window full screen (_NET_WM_STATE_FULLSCREEN): a window manager applies
// the state when the window is mapped. False when SDL gives no X11 window.
bool mark_full_screen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display* display = info.info.x11.display;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, info.info.x11.window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&full_screen), 1);
    return true;
}

}  // namespace

SDL_Window* open_full_screen_window(const char* title, const SDL_Rect& bounds, Uint32 flags) {
    const auto create = [&](Uint32 more) {
        return SDL_CreateWindow(title, bounds.x, bounds.y, bounds.w, bounds.h, flags | more);
    };
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return create(SDL_WINDOW_FULLSCREEN_DESKTOP);
    // SDL's own full screen on X11 asks the window manager once the window is mapped and then
    // polls for 100 ms for the window to change, which a window already covering the display
    // never does. The same state, set before mapping, is applied by the window manager as it maps.
    SDL_Window* window = create(SDL_WINDOW_HIDDEN);
    if (window && !mark_full_screen(window)) {
        SDL_DestroyWindow(window);
        return create(SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (window && !(flags & SDL_WINDOW_HIDDEN)) SDL_ShowWindow(window);
    return window;
}

}  // namespace lightshow
