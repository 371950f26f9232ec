/*
 * Scales each picture into the window's surface, directly where its pixel layout allows, else by
 * way of a 32-bit side surface that SDL converts. show() fills the surface and present() then puts
 * it on screen, so they are called in that order.
 */
#include "desktop/surface_presenter.h"

#include "draw/screen.h"

#include <SDL.h>

#include <string>

namespace lightshow {

namespace {

// scale_into passes on only the channels' shifts, so each channel must have its full 8 bits (no
// loss) in a 4-byte pixel.
bool eight_bit_channels(const SDL_PixelFormat& f) {
    return f.BytesPerPixel == 4 && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0;
}

void scale_into(WindowScaler& scaler, const Picture& picture, SDL_Surface& s) {
    // Where a surface needs locking, its `pixels` may be used only between lock and unlock.
    if (SDL_MUSTLOCK(&s)) SDL_LockSurface(&s);
    scaler.scale(picture, s.pixels, s.w, s.h, s.pitch, {s.format->Rshift, s.format->Gshift, s.format->Bshift});
    if (SDL_MUSTLOCK(&s)) SDL_UnlockSurface(&s);
}

}  // namespace

SurfacePresenter::SurfacePresenter(SDL_Window* window) : window_(window) { surface(); }

// Frees the side surface alone, null or not; the window's surface belongs to SDL.
SurfacePresenter::~SurfacePresenter() { SDL_FreeSurface(side_); }

// The window's surface, made again by SDL after the window changed size.
SDL_Surface* SurfacePresenter::surface() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) throw DisplayError(std::string("the window has no surface to show the picture in: ") + SDL_GetError());
    return s;
}

void SurfacePresenter::show(const Picture& picture) {
    SDL_Surface* const window = surface();
    if (eight_bit_channels(*window->format)) return scale_into(scaler_, picture, *window);
    // Any other surface (a 16-bit X server): scaled into 32-bit pixels, then converted by SDL.
    if (!side_ || side_->w != window->w || side_->h != window->h) {
        SDL_FreeSurface(side_);
        side_ = SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_RGB888);
        if (!side_) throw DisplayError(std::string("no memory for the window's picture: ") + SDL_GetError());
    }
    scale_into(scaler_, picture, *side_);
    SDL_BlitSurface(side_, nullptr, window, nullptr);
}

void SurfacePresenter::present() { SDL_UpdateWindowSurface(window_); }

}  // namespace lightshow
