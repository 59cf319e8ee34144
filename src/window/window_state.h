// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "base/settings.h"
#include "draw/canvas.h"
#include "window/wm_state.h"

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// The smallest window the player can make: half the frame each way.
inline constexpr Size smallest_window{400, 300};

// Where a window goes on a screen whose work area (the screen less its panels) is `area`, with
// the window manager's frame `frame` around it: the size asked for, made smaller where the
// window and its frame would not fit in the area (but at least `smallest`), and the top-left
// corner of its frame, placing the whole at the area's centre.
struct WindowFit {
    Size size;
    int frame_x = 0, frame_y = 0;
    // Made smaller than asked to fit: not a size the player chose.
    bool fitted = false;
};
WindowFit fit_window(Size asked, Size smallest, Rect area, FrameExtents frame);

// Opens the game's window as the player left it: fullscreen (the desktop's, no mode change) or
// not, maximised or not, of the remembered size (else of the frame's) within the display's
// work area with the window manager's frame counted (fit_window; under X11 the frame is asked
// of the window manager before the window is made) and at least smallest_window;
// resizable, and at the drawable's full pixel density on high-density displays. When the size
// was made smaller to fit, `fitted` gets it (see WindowMemory).
WindowPtr open_window(const char* title, const Settings& settings, Size frame,
                      std::optional<Settings::WindowSize>* fitted = nullptr);

// The window as it is in one frame.
struct WindowReading {
    // The desktop's fullscreen the game asked SDL for (F11, or the settings at start).
    bool asked_fullscreen = false;
    // The window manager's own word: _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN (X11 only;
    // elsewhere always false).
    bool wm_fullscreen = false;
    // Maximised, by the window manager or by the game at start.
    bool maximized = false;
    // Its size in points.
    Settings::WindowSize size;
};

// What the game's settings keep of the window, from what it is frame after frame. It calls
// nothing itself: WindowState reads the window and hands each reading in.
//
// Fullscreen is what the game asked for, or a fullscreen the window manager made: one its
// _NET_WM_STATE took on while the game had not asked for it, until the property drops it or the
// game leaves it. A window that merely covers its display is not fullscreen, nor is a state the
// property held before the game's first frame (SDL writes it there itself, and without a window
// manager nothing ever takes it away). Fullscreen or not is taken when it changes.
//
// Where the window lies when it is not fullscreen, maximised or of a size, is taken once it has
// settled (no change for `settle_frames` frames, half a second) and at exit, so a drag of the
// window's edge writes the file once, the passing states of a toggle are never written, and a
// kill loses at most the last half-second. Maximised is kept as maximised, never as its size;
// the size kept is the last one the window had of its own, to return to.
class WindowMemory {
  public:
    static constexpr int settle_frames = 30;

    // `first`: the window as it opened; `fitted`: its size when it was made smaller than the
    // settings' to fit the screen, which is never written over the size the player chose (so a
    // larger screen gets that size back), until the player makes it another size.
    WindowMemory(Settings& settings, Size frame, const WindowReading& first,
                 std::optional<Settings::WindowSize> fitted = std::nullopt);
    // Is the window fullscreen, read as `now`?
    bool fullscreen(const WindowReading& now) const;
    // Was the window maximised when last it lay settled outside the fullscreen?
    bool maximized() const { return settings_.maximized; }
    // Once a frame: notes `now`, into the settings when due.
    void frame(const WindowReading& now);
    // The game has left the fullscreen (its own or the window manager's).
    void left_fullscreen() { wm_fullscreen_ = false; }
    // At exit: takes a placement that has not settled yet.
    void at_exit();

  private:
    struct Placement {
        bool maximized = false;
        Settings::WindowSize size;  // while not maximised
        bool operator==(const Placement&) const = default;
    };
    // None while fullscreen.
    std::optional<Placement> placement(const WindowReading& now) const;

    Settings& settings_;
    Size frame_;
    bool wm_fullscreen_ = false;  // a fullscreen the window manager made, as the game took it
    bool last_wm_state_ = false;  // the property's fullscreen in the last reading
    std::optional<Placement> last_;
    int settle_ = 0;  // frames until a changed placement is taken; 0: nothing waiting
    std::optional<Settings::WindowSize> fitted_;
};

// Keeps the window's state in the game's settings (which the frame loop writes to the settings
// file when they change), as WindowMemory says, and toggles the desktop's fullscreen on
// request. Under X11 it reads the window manager's _NET_WM_STATE itself, as SDL keeps only its
// own fullscreen; under Wayland SDL's state is all there is.
class WindowState {
  public:
    // `fitted`: what open_window said of the window's size.
    WindowState(SDL_Window* window, Settings& settings, Size frame,
                std::optional<Settings::WindowSize> fitted = std::nullopt);
    // Enters or leaves the desktop's fullscreen (F11, Alt+Return): always the other of what
    // the settings say now.
    void toggle_fullscreen();
    // Once a frame: notes changes of the window, into the settings when due.
    void frame() { memory_.frame(read()); }
    // At exit: takes a maximised state or size that has not settled yet.
    void at_exit() { memory_.at_exit(); }

  private:
    WindowReading read() const;

    SDL_Window* window_;
    WmState wm_;
    WindowMemory memory_;
};
