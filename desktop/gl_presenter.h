// The picture shown with OpenGL 3.3 core: uploaded each frame, scaled into the window crisp and
// letterboxed (GlPictureView::draw_to_window); presents timed
// to the display's refresh where it proves to keep one.
#pragma once

#include "desktop/presenter.h"
#include "draw/gl_picture_view.h"

#include <memory>

struct SDL_Window;

namespace lightshow {

class GlPresenter final : public Presenter {
public:
    // `window` was made with SDL_WINDOW_OPENGL, hidden; it is shown once the GL can show a picture.
    // Throws DisplayError, having made nothing and shown nothing, when no OpenGL 3.3 core context or
    // no GL picture view can be made in it.
    explicit GlPresenter(SDL_Window* window);
    ~GlPresenter() override;
    GlPresenter(const GlPresenter&) = delete;
    GlPresenter& operator=(const GlPresenter&) = delete;

    void show(const Picture& picture) override;
    void present() override;
    double refresh_ms() const override { return refresh_ms_; }

private:
    double measure_refresh();
    void show_target();

    SDL_Window* window_;
    void* context_ = nullptr;
    std::unique_ptr<GlPictureView> view_;
    double refresh_ms_ = 0;
};

}  // namespace lightshow
