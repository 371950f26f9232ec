// The picture shown without OpenGL, through SDL's window surface: scaled on the CPU with hard
// pixel edges between black bars (draw/window_scaling.h) and handed to the window system as it
// is, at once: nothing there waits for the display's refresh.
#pragma once

#include "desktop/presenter.h"
#include "draw/window_scaling.h"

struct SDL_Window;
struct SDL_Surface;

namespace lightshow {

class SurfacePresenter final : public Presenter {
public:
    // Throws DisplayError when the window has no surface.
    explicit SurfacePresenter(SDL_Window* window);
    ~SurfacePresenter() override;
    SurfacePresenter(const SurfacePresenter&) = delete;
    SurfacePresenter& operator=(const SurfacePresenter&) = delete;

    void show(const Picture& picture) override;
    void present() override;
    double refresh_ms() const override { return 0; }

private:
    SDL_Surface* surface();

    SDL_Window* window_;
    WindowScaler scaler_;
    SDL_Surface* side_ = nullptr;  // for a window surface not of 8-bit channels in 32-bit pixels
};

}  // namespace lightshow
