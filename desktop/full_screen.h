// A borderless window that covers the display and is full screen on the desktop's own mode, shown
// at once unless `flags` say hidden. Where a window manager answers full-screen requests only after
// the window is on screen, SDL waits up to a tenth of a second for its answer; asked before the
// window is mapped, as the window-manager conventions allow, the same request costs no wait.
#pragma once

#include <SDL.h>

namespace lightshow {

// `bounds`: the display's; `flags`: SDL's window flags besides full screen. Null on failure, with
// SDL's error set.
SDL_Window* open_full_screen_window(const char* title, const SDL_Rect& bounds, Uint32 flags);

}  // namespace lightshow
