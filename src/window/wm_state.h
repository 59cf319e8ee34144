// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <optional>

// What the window manager says of a window where SDL keeps only the game's own request: under
// X11, whether its _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN, read from the X server through
// SDL's own connection. Elsewhere (Wayland) it says nothing. (Its own file: Xlib's names, Font
// among them, would clash with the game's.)
class WmState {
  public:
    explicit WmState(SDL_Window* window);
    bool fullscreen() const;

  private:
    void* display_ = nullptr;  // none: not under X11
    unsigned long window_ = 0;
    unsigned long state_atom_ = 0;
    unsigned long fullscreen_atom_ = 0;
};

// The frame a window manager puts around a window: its width on each side, in pixels.
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};
// Under X11, with a window manager that says it answers _NET_REQUEST_FRAME_EXTENTS (in
// _NET_SUPPORTED): the frame it will put around a window with SDL's `flags`, asked for a window
// of those flags that is never shown (made and gone here) and read from its _NET_FRAME_EXTENTS,
// waiting up to `wait_ms` for the answer. None otherwise (no window manager, one that does not
// answer in time, Wayland).
std::optional<FrameExtents> frame_extents_for(Uint32 flags, int wait_ms);
