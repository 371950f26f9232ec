// The show's display on SDL2: each frame drawn on the CPU into the 1024x768 16-bit picture, shown
// full screen on the desktop's own mode (never switched), or in a resizable window; scaled with its
// 4:3 shape kept and centred either way. The picture is shown with OpenGL 3.3 core where the
// display offers it, and otherwise through SDL's window surface.
#pragma once

#include "desktop/presenter.h"
#include "draw/cpu_renderer.h"
#include "draw/gentle_picture.h"
#include "draw/screen.h"
#include "flashes/work_pool.h"
#include "runner/keys.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace lightshow {

// Where the show appears.
struct Placement {
    int screen = 0;      // SDL's display index
    bool window = false;  // in a window on that screen, of this size in the desktop's units
    int width = picture_width, height = picture_height;
};

// The screen asked for is not there. Said before any window opens.
struct NoSuchScreen : DisplayError {
    using DisplayError::DisplayError;
};

class Display final : public Screen, public Keys {
public:
    // Throws NoSuchScreen, or DisplayError when no display is available. `gentle`: the picture's
    // flashes limited before it is shown (draw/gentle_picture.h), with or without GL.
    Display(const Placement& where, bool gentle);
    ~Display() override;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    void hide_pointer();
    void render(const Batch& frame) override;
    void present() override;
    double refresh_ms() const override { return presenter_->refresh_ms(); }
    // Escape and q; in a window, also closing it. Takes in the keys pressed meanwhile, and
    // answers f (full screen or a window) itself.
    int escape_hits() override;
    std::vector<Key> pressed() override;
    void wait(double ms) override;

private:
    // SDL's video, started and ended with the display.
    struct Video {
        Video();
        ~Video();
        Video(const Video&) = delete;
        Video& operator=(const Video&) = delete;
    };
    struct WindowGone {
        void operator()(SDL_Window* window) const;
    };
    using Window = std::unique_ptr<SDL_Window, WindowGone>;
    Window open_window(const Placement& where, uint32_t flags) const;
    int take_events();  // Escape presses among them
    void toggle_full_screen();
    void show_again();  // the last picture, after the window changed

    Video video_;
    Window window_;                         // outlives the presenter that shows into it
    std::unique_ptr<Presenter> presenter_;
    flashes::WorkPool pool_;  // the frame's drawing and, gently, its limiting
    CpuRenderer drawing_;
    std::unique_ptr<GentlePicture> gentle_;
    Placement placement_;
    bool windowed_ = false;
    const Picture* shown_ = nullptr;  // the picture last shown, to show again
    std::vector<Key> keys_;  // taken in, not yet asked for
    int keys_hits_ = 0;      // Escape presses taken in by pressed(), for escape_hits()
};

}  // namespace lightshow
