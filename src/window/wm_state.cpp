// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/wm_state.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {
#if defined(SDL_VIDEO_DRIVER_X11)
// The X11 display and window of an SDL window; none when it is not under X11.
bool x11_of(SDL_Window* window, Display*& display, ::Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

// The 32-bit items of a property, up to `most`; empty when it is missing or of another format.
std::vector<long> property_of(Display* display, ::Window w, Atom name, Atom type, long most) {
    std::vector<long> out;
    Atom got = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, w, name, 0, most, False, type, &got, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (got == type && format == 32) {
            const auto* items = reinterpret_cast<const long*>(data);
            out.assign(items, items + count);
        }
        XFree(data);
    }
    return out;
}
#endif
}  // namespace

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

std::optional<FrameExtents> frame_extents_for(Uint32 flags, int wait_ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window(
        SDL_CreateWindow("", 0, 0, 64, 64, (flags & ~SDL_WINDOW_SHOWN) | SDL_WINDOW_HIDDEN),
        SDL_DestroyWindow);
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!window || !x11_of(window.get(), display, xwindow)) return std::nullopt;
    const ::Window root = DefaultRootWindow(display);
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    // A window manager lists what it answers; a few hundred atoms at most.
    const auto atoms = property_of(display, root, supported, XA_ATOM, 1024);
    if (std::find(atoms.begin(), atoms.end(), static_cast<long>(request)) == atoms.end())
        return std::nullopt;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xwindow;
    e.xclient.message_type = request;
    e.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        const auto sides = property_of(display, xwindow, extents, XA_CARDINAL, 4);
        if (sides.size() == 4) {
            // (Each side at most a screen's worth: a hostile value stays within int.)
            const auto side = [](long v) { return static_cast<int>(std::clamp(v, 0L, 1L << 15)); };
            return FrameExtents{side(sides[0]), side(sides[1]), side(sides[2]), side(sides[3])};
        }
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
#else
    (void)flags;
    (void)wait_ms;
    return std::nullopt;
#endif
}
