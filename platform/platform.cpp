/*
 * Ties SDL's lifetime to one object, starting no subsystem itself.
 */
#include "platform/platform.h"

#include <SDL.h>

Platform::Platform() { SDL_Init(0); }

Platform::~Platform() { SDL_Quit(); }
