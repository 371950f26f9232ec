#include "desktop/platform.h"

#include <SDL.h>

namespace lightshow {

Platform::Platform() {
    SDL_SetMainReady();  // the program's own main() is the entry, not SDL's (Windows)
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the show handles SIGINT and SIGTERM itself
    SDL_Init(0);
}

Platform::~Platform() { SDL_Quit(); }

}  // namespace lightshow
