// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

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
