/*
 * Leaves the full-screen request to SDL, which makes it while creating the window.
 */
#include "desktop/full_screen.h"

namespace lightshow {

SDL_Window* open_full_screen_window(const char* title, const SDL_Rect& bounds, Uint32 flags) {
    return SDL_CreateWindow(title, bounds.x, bounds.y, bounds.w, bounds.h, flags | SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace lightshow
