#include "desktop/gl_presenter.h"

#include "base/clock.h"
#include "draw/screen.h"
#include "runner/refresh.h"

#include <SDL.h>

namespace lightshow {

GlPresenter::GlPresenter(SDL_Window* window) : window_(window) {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) throw DisplayError(SDL_GetError());
    try {
        view_ = std::make_unique<GlPictureView>();
    } catch (const std::exception& e) {
        view_.reset();
        SDL_GL_DeleteContext(context_);
        throw DisplayError(e.what());
    }
    SDL_ShowWindow(window_);  // only now that it can show the picture; its refresh is timed on screen
    refresh_ms_ = measure_refresh();
}

GlPresenter::~GlPresenter() {
    view_.reset();
    SDL_GL_DeleteContext(context_);
}

// Swaps a few frames with vsync requested and times them. A display that proves to refresh
// steadily has its presents timed to its refreshes; anything else shows each frame at once.
double GlPresenter::measure_refresh() {
    // The blank target, blitted once: a software driver compiles the blit here, not at the
    // first frame of the show.
    show_target();
    view_->finish();
    if (SDL_GL_SetSwapInterval(1) != 0) return 0;
    constexpr int samples = 10;
    double intervals[samples];
    double last = 0;
    for (int i = -1, unpaced = 0; i < samples; ++i) {
        show_target();
        SDL_GL_SwapWindow(window_);
        view_->finish();  // the swap has really happened, not just been queued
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

void GlPresenter::show_target() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);  // pixels, not window units: right on HiDPI; followed as it changes
    view_->draw_to_window(w, h);
}

void GlPresenter::show(const Picture& picture) {
    view_->show(picture);
    show_target();
    view_->finish();  // the frame's whole cost is spent here, not hidden in the swap
}

void GlPresenter::present() { SDL_GL_SwapWindow(window_); }

}  // namespace lightshow
