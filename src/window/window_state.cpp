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
    if (settings.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    WindowPtr window(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                                      size.h, flags));
    if (window) SDL_SetWindowMinimumSize(window.get(), smallest_window.w, smallest_window.h);
    return window;
}

WindowMemory::WindowMemory(Settings& settings, Size frame, const WindowReading& first)
    : settings_(settings), frame_(frame), last_wm_state_(first.wm_fullscreen) {
    last_ = placement(first);
}

bool WindowMemory::fullscreen(const WindowReading& now) const {
    return now.asked_fullscreen || wm_fullscreen_;
}

std::optional<WindowMemory::Placement> WindowMemory::placement(const WindowReading& now) const {
    if (fullscreen(now)) return std::nullopt;
    if (now.maximized) return Placement{true, {}};
    return Placement{false, now.size};
}

void WindowMemory::frame(const WindowReading& now) {
    if (now.wm_fullscreen != last_wm_state_) {
        last_wm_state_ = now.wm_fullscreen;
        // Taken on while the game had not asked: the window manager's own; dropped: over,
        // whoever made it.
        wm_fullscreen_ = now.wm_fullscreen && !now.asked_fullscreen;
    }
    settings_.fullscreen = fullscreen(now);
    const auto place = placement(now);
    if (place != last_) {
        last_ = place;
        settle_ = place ? settle_frames : 0;
        return;
    }
    if (settle_ > 0 && --settle_ == 0) at_exit();
}

void WindowMemory::at_exit() {
    settle_ = 0;
    if (!last_) return;
    settings_.maximized = last_->maximized;
    if (last_->maximized) return;
    const Settings::WindowSize own{frame_.w, frame_.h};
    if (last_->size != settings_.window_size.value_or(own)) settings_.window_size = last_->size;
}

WindowState::WindowState(SDL_Window* window, Settings& settings, Size frame)
    : window_(window), wm_(window), memory_(settings, frame, read()) {}

WindowReading WindowState::read() const {
    WindowReading now;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    now.asked_fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    now.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    now.wm_fullscreen = wm_.fullscreen();
    SDL_GetWindowSize(window_, &now.size.w, &now.size.h);
    return now;
}

void WindowState::toggle_fullscreen() {
    const WindowReading now = read();
    if (!memory_.fullscreen(now)) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // SDL only leaves a fullscreen it knows of: one the window manager made is first taken as
    // SDL's own (the window stays as it is), then left.
    if (!now.asked_fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowFullscreen(window_, 0);
    memory_.left_fullscreen();
    // Back to the maximised window it was before (SDL, having seen the window manager drop
    // the maximised state for the fullscreen, would leave it unmaximised).
    if (memory_.maximized()) SDL_MaximizeWindow(window_);
}
