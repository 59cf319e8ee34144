// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_state.h"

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

WindowState::WindowState(SDL_Window* window, Settings& settings, Size frame)
    : window_(window), settings_(settings), frame_(frame) {
    last_size_ = windowed_size();
}

bool WindowState::sdl_fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool WindowState::fullscreen() const {
    if (sdl_fullscreen()) return true;
    // The window manager's fullscreen (its keys, _NET_WM_STATE), which SDL does not take for
    // its own: the window covers its whole display.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_Rect display{};
    const int index = SDL_GetWindowDisplayIndex(window_);
    return index >= 0 && SDL_GetDisplayBounds(index, &display) == 0 && w == display.w &&
           h == display.h;
}

std::optional<Settings::WindowSize> WindowState::windowed_size() const {
    if (fullscreen()) return std::nullopt;
    Settings::WindowSize s;
    SDL_GetWindowSize(window_, &s.w, &s.h);
    return s;
}

void WindowState::toggle_fullscreen() {
    if (!fullscreen()) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // SDL only leaves a fullscreen it knows of: one the window manager made is first taken as
    // SDL's own (the window stays as it is), then left.
    if (!sdl_fullscreen()) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowFullscreen(window_, 0);
}

void WindowState::frame() {
    settings_.fullscreen = fullscreen();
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
    if (last_size_ != settings_.window_size.value_or(own)) settings_.window_size = last_size_;
}
