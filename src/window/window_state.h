// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <memory>

#include "base/settings.h"
#include "draw/canvas.h"

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// The smallest window the player can make: half the frame each way.
inline constexpr Size smallest_window{400, 300};

// Opens the game's window as the player left it: fullscreen (the desktop's, no mode change) or
// not, of the remembered size clamped to the display's usable area and to at least
// smallest_window, else of the frame's size; resizable, and at the drawable's full pixel
// density on high-density displays.
WindowPtr open_window(const char* title, const Settings& settings, Size frame);

// Keeps the player's fullscreen choice and window size in the game's settings (which the frame
// loop writes to the settings file when they change), and toggles the desktop's fullscreen on
// request.
//
// Fullscreen or not is taken when it changes. A size is taken once the resizing has settled
// (no change of size for `settle_frames` frames, half a second) and at exit, so a drag of the
// window's edge writes the file once, and a kill loses at most the last half-second of
// resizing. A window the window manager made fullscreen (it covers its whole display) counts as
// fullscreen. Only a windowed size is remembered, never the display's.
class WindowState {
  public:
    static constexpr int settle_frames = 30;

    WindowState(SDL_Window* window, Settings& settings, Size frame);
    // Enters or leaves the desktop's fullscreen (F11, Alt+Return).
    void toggle_fullscreen();
    // Once a frame: notes changes of the window, into the settings when due.
    void frame();
    // At exit: takes a size that has not settled yet.
    void at_exit();

  private:
    bool sdl_fullscreen() const;
    // SDL's fullscreen, or the window manager's.
    bool fullscreen() const;
    // The window's size in points while it is an ordinary window; none while it is fullscreen.
    std::optional<Settings::WindowSize> windowed_size() const;

    SDL_Window* window_;
    Settings& settings_;
    Size frame_;
    std::optional<Settings::WindowSize> last_size_;
    int settle_ = 0;  // frames until a changed size is written; 0: nothing waiting
};
