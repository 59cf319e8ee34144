// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/wm_state.h"

#include <SDL_syswm.h>

WmState::WmState(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        display_ = display;
        window_ = info.info.x11.window;
        state_atom_ = XInternAtom(display, "_NET_WM_STATE", False);
        fullscreen_atom_ = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    }
#else
    (void)window;
#endif
}

bool WmState::fullscreen() const {
    bool fullscreen = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!display_) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A window's states are a handful of atoms; 64 is far more than any window manager sets.
    if (XGetWindowProperty(static_cast<Display*>(display_), window_, state_atom_, 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i)
                if (atoms[i] == fullscreen_atom_) fullscreen = true;
        }
        XFree(data);
    }
#endif
    return fullscreen;
}
