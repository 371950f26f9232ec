#include "desktop/display.h"

#include "desktop/full_screen.h"
#include "desktop/gl_presenter.h"
#include "desktop/surface_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace lightshow {

namespace {

std::string sdl_error(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// "0 (DP-1, 1920x1080), 1 (HDMI-1, 1280x1024)"
std::string screens_there_are() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        SDL_GetDisplayBounds(i, &r);
        const char* name = SDL_GetDisplayName(i);
        list += (i ? ", " : "") + std::to_string(i) + " (" + (name ? std::string(name) + ", " : "") + std::to_string(r.w) + "x" +
                std::to_string(r.h) + ")";
    }
    return list;
}

// A window of the size asked for, shrunk to fit the screen's usable area with its shape kept.
SDL_Rect window_on(int screen, const Placement& where) {
    SDL_Rect usable{0, 0, where.width, where.height};
    SDL_GetDisplayUsableBounds(screen, &usable);
    const double fit = std::min({1.0, double(usable.w) / where.width, double(usable.h) / where.height});
    return {int(SDL_WINDOWPOS_CENTERED_DISPLAY(screen)), int(SDL_WINDOWPOS_CENTERED_DISPLAY(screen)),
            std::max(1, int(where.width * fit)), std::max(1, int(where.height * fit))};
}

// Two threads draw a frame in about a millisecond (each sets up every quad and takes bands of
// rows) and limit it gently in a few; more save a fraction of that while taking cores from the
// music's decoding and the GL driver's own threads.
size_t drawing_threads() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 2); }

// The show's keys, as a video player's; held down, a seek or a step repeats.
std::optional<Key> key_of(const SDL_KeyboardEvent& e) {
    switch (e.keysym.sym) {
    case SDLK_LEFT: return Key::back;
    case SDLK_RIGHT: return Key::on;
    case SDLK_DOWN: return Key::far_back;
    case SDLK_UP: return Key::far_on;
    case SDLK_PERIOD: return Key::step_on;
    case SDLK_COMMA: return Key::step_back;
    default: break;
    }
    if (e.repeat) return std::nullopt;
    switch (e.keysym.sym) {
    case SDLK_SPACE:
    case SDLK_k: return Key::pause;
    case SDLK_HOME: return Key::start;
    case SDLK_m: return Key::mute;
    default: return std::nullopt;
    }
}

}  // namespace

Display::Video::Video() {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");  // stay on screen when another window takes focus
    // Without GL the window surface is SDL's software one: SDL would otherwise put it through a
    // texture of a GL renderer of its own where GL is there but not 3.3.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if defined(__linux__)
    // Only drivers that put a picture in front of someone; SDL would otherwise fall back to an
    // invisible off-screen driver. Wayland needs a session's runtime folder (and complains on
    // stderr without one).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("XDG_RUNTIME_DIR") ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw DisplayError(sdl_error("no display available (no X server, Wayland compositor or KMS device)"));
}

Display::Video::~Video() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

void Display::WindowGone::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }

Display::Display(const Placement& where, bool gentle)
    : pool_(drawing_threads()), drawing_(pool_), gentle_(gentle ? std::make_unique<GentlePicture>(pool_) : nullptr),
      placement_(where), windowed_(where.window) {
    if (where.screen >= SDL_GetNumVideoDisplays())
        throw NoSuchScreen("there is no screen " + std::to_string(where.screen) + "; the screens are " + screens_there_are());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // OpenGL first; where the window, its context or the GL renderer cannot be made (no GLX on the
    // X server, OpenGL 1.1 on Windows), that window goes and one without GL takes its place.
    std::string no_gl;
    window_ = open_window(where, SDL_WINDOW_OPENGL);
    if (!window_) no_gl = SDL_GetError();
    try {
        if (window_) presenter_ = std::make_unique<GlPresenter>(window_.get());
    } catch (const DisplayError& e) {
        no_gl = e.what();
        window_.reset();
    }
    if (presenter_) return;
    window_ = open_window(where, 0);
    if (!window_) throw DisplayError(sdl_error("cannot open the display window"));
    SDL_ShowWindow(window_.get());
    presenter_ = std::make_unique<SurfacePresenter>(window_.get());
    std::fprintf(stderr, "lightshow: no OpenGL 3.3 (%s); the picture is shown without it, not timed to the screen's refresh\n",
                 no_gl.c_str());
}

Display::~Display() = default;

Display::Window Display::open_window(const Placement& where, uint32_t gl) const {
    // Hidden until a presenter can show a picture in it: a window made for GL that cannot have
    // it is never seen.
    const Uint32 flags = gl | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (where.window) {
        const SDL_Rect r = window_on(where.screen, where);
        return Window(SDL_CreateWindow("lightshow", r.x, r.y, r.w, r.h, flags | SDL_WINDOW_RESIZABLE));
    }
    // Full screen on the desktop's own mode: the physical mode is never switched, so nothing
    // can be left behind in a changed mode however the process ends. The window is made to
    // cover the display even before the request is answered: where no window manager answers
    // it (a bare X session, a kiosk) it would otherwise keep a smaller size and crop the picture.
    SDL_Rect screen{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture_width, picture_height};
    if (SDL_GetDisplayBounds(where.screen, &screen) != 0)
        screen = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture_width, picture_height};
    return Window(open_full_screen_window("lightshow", screen, flags | SDL_WINDOW_BORDERLESS));
}

void Display::hide_pointer() { SDL_ShowCursor(SDL_DISABLE); }

void Display::render(const Batch& frame) {
    drawing_.draw(frame);
    shown_ = gentle_ ? &gentle_->limit(drawing_.picture()) : &drawing_.picture();
    presenter_->show(*shown_);
}

void Display::present() { presenter_->present(); }

int Display::escape_hits() { return take_events(); }

std::vector<Key> Display::pressed() {
    keys_hits_ += take_events();
    return std::exchange(keys_, {});
}

void Display::wait(double ms) { SDL_WaitEventTimeout(nullptr, int(ms)); }

int Display::take_events() {
    int hits = std::exchange(keys_hits_, 0);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_KEYDOWN) {
            const SDL_Keycode key = e.key.keysym.sym;
            if ((key == SDLK_ESCAPE || key == SDLK_q) && !e.key.repeat) ++hits;
            if (key == SDLK_f && !e.key.repeat) toggle_full_screen();
            if (const auto k = key_of(e.key)) keys_.push_back(*k);
        }
        // Full screen, a request to quit or close the window is refused: the show ends only by
        // Escape or by itself. A window's close button ends it, as any window's does.
        if (windowed_ && e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) ++hits;
        // A paused picture is shown again in a window that changed or was uncovered.
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            show_again();
    }
    return hits;
}

void Display::toggle_full_screen() {
    SDL_Window* w = window_.get();
    if (windowed_) {
        // Made to cover the display first, for where no window manager answers the request.
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &screen) == 0) {
            SDL_SetWindowBordered(w, SDL_FALSE);
            SDL_SetWindowPosition(w, screen.x, screen.y);
            SDL_SetWindowSize(w, screen.w, screen.h);
        }
        SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowCursor(SDL_DISABLE);
    } else {
        // A window made full screen before it was mapped is so for SDL only once it says so.
        if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_SetWindowFullscreen(w, 0);
        SDL_SetWindowBordered(w, SDL_TRUE);
        SDL_SetWindowResizable(w, SDL_TRUE);
        Placement window = placement_;
        if (!placement_.window) window.width = picture_width, window.height = picture_height;
        const SDL_Rect r = window_on(placement_.screen, window);
        SDL_SetWindowSize(w, r.w, r.h);
        SDL_SetWindowPosition(w, r.x, r.y);
        SDL_ShowCursor(SDL_ENABLE);
    }
    windowed_ = !windowed_;
    show_again();
}

// The picture last shown, gently limited as it was: the drawn one would flash past the limiter.
void Display::show_again() {
    if (!shown_) return;
    presenter_->show(*shown_);
    presenter_->present();
}

}  // namespace lightshow
