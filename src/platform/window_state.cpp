#include "platform/window_state.h"

#include "draw/frame_fit.h"

WindowPtr open_window(const char* title, const Settings& settings, Size frame) {
    Size size = frame;
    if (settings.window_size) {
        SDL_Rect usable{0, 0, settings.window_size->w, settings.window_size->h};
        SDL_GetDisplayUsableBounds(0, &usable);
        size = clamp_window_size({settings.window_size->w, settings.window_size->h},
                                 smallest_window, {usable.w, usable.h});
    }
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    WindowPtr window(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                                      size.h, flags));
    if (window) SDL_SetWindowMinimumSize(window.get(), smallest_window.w, smallest_window.h);
    return window;
}

WindowState::WindowState(SDL_Window* window, SettingsFile& settings, Size frame)
    : window_(window), settings_(settings), frame_(frame), wanted_(settings.values()) {
    last_size_ = windowed_size();
}

bool WindowState::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

std::optional<Settings::WindowSize> WindowState::windowed_size() const {
    if (fullscreen()) return std::nullopt;
    Settings::WindowSize s;
    SDL_GetWindowSize(window_, &s.w, &s.h);
    // A window manager's fullscreen, which SDL does not see as its own: the window covers the
    // whole display.
    SDL_Rect display{};
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (index >= 0 && SDL_GetDisplayBounds(index, &display) == 0 && s.w == display.w &&
        s.h == display.h)
        return std::nullopt;
    return s;
}

void WindowState::toggle_fullscreen() {
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowState::write(const Settings& s) {
    wanted_ = s;
    settings_.save(wanted_);
}

void WindowState::frame() {
    if (fullscreen() != wanted_.fullscreen) {
        Settings s = wanted_;
        s.fullscreen = fullscreen();
        write(s);
    }
    const auto size = windowed_size();
    if (size != last_size_) {
        last_size_ = size;
        settle_ = size ? settle_frames : 0;
        return;
    }
    if (settle_ > 0 && --settle_ == 0) at_exit();
}

void WindowState::at_exit() {
    settle_ = 0;
    if (!last_size_) return;
    const Settings::WindowSize own{frame_.w, frame_.h};
    if (last_size_ == wanted_.window_size.value_or(own)) return;
    Settings s = wanted_;
    s.window_size = last_size_;
    write(s);
}
