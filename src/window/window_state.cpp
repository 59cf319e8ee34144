// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_state.h"

#include "draw/frame_fit.h"

WindowFit fit_window(Size asked, Size smallest, Rect area, FrameExtents frame) {
    WindowFit fit;
    const Size room{area.w - frame.left - frame.right, area.h - frame.top - frame.bottom};
    fit.size = clamp_window_size(asked, smallest, room);
    fit.fitted = fit.size.w < asked.w || fit.size.h < asked.h;
    const int outer_w = fit.size.w + frame.left + frame.right;
    const int outer_h = fit.size.h + frame.top + frame.bottom;
    fit.frame_x = area.x + (area.w - outer_w) / 2;
    fit.frame_y = area.y + (area.h - outer_h) / 2;
    return fit;
}

WindowPtr open_window(const char* title, const Settings& settings, Size frame,
                      std::optional<Settings::WindowSize>* fitted) {
    const Size asked =
        settings.window_size ? Size{settings.window_size->w, settings.window_size->h} : frame;
    SDL_Rect usable{0, 0, asked.w, asked.h};
    SDL_GetDisplayUsableBounds(0, &usable);
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    // The window manager's frame, when it tells it within a quarter of a second, counts too; it
    // puts the frame's top-left corner where the window is opened (the default gravity). Without
    // one, SDL centres the window.
    const auto extents = frame_extents_for(flags, 250);
    const WindowFit fit =
        fit_window(asked, smallest_window, {usable.x, usable.y, usable.w, usable.h},
                   extents.value_or(FrameExtents{}));
    WindowPtr window(SDL_CreateWindow(title, extents ? fit.frame_x : SDL_WINDOWPOS_CENTERED,
                                      extents ? fit.frame_y : SDL_WINDOWPOS_CENTERED, fit.size.w,
                                      fit.size.h, flags));
    if (!window) return window;
    SDL_SetWindowMinimumSize(window.get(), smallest_window.w, smallest_window.h);
    if (fitted && fit.fitted) *fitted = Settings::WindowSize{fit.size.w, fit.size.h};
    return window;
}

WindowMemory::WindowMemory(Settings& settings, Size frame, const WindowReading& first,
                           std::optional<Settings::WindowSize> fitted)
    : settings_(settings), frame_(frame), last_wm_state_(first.wm_fullscreen), fitted_(fitted) {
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
        // Made another size by the player (or the window manager): that size is theirs.
        if (place && !place->maximized && fitted_ && place->size != *fitted_) fitted_.reset();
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
    // A size made smaller to fit this screen is not the player's: the one they chose stays.
    if (fitted_ && last_->size == *fitted_) return;
    const Settings::WindowSize own{frame_.w, frame_.h};
    if (last_->size != settings_.window_size.value_or(own)) settings_.window_size = last_->size;
}

WindowState::WindowState(SDL_Window* window, Settings& settings, Size frame,
                         std::optional<Settings::WindowSize> fitted)
    : window_(window), wm_(window), memory_(settings, frame, read(), fitted) {}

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
