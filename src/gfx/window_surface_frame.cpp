// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/window_surface_frame.h"

#include <cstring>

WindowSurfaceFrame::WindowSurfaceFrame(SDL_Window* window, Size frame)
    : window_(window), frame_(frame) {}

bool WindowSurfaceFrame::available(SDL_Window* window) {
    // Without it SDL 2 may build the surface on a renderer of its own (a texture streamed each
    // frame): the very cost this path is there to avoid. SDL reads it once, at the first surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_GetWindowSurface(window) != nullptr;
}

namespace {
// Whether the surface's pixels are 0x??RRGGBB words, which the frame's pixels can be laid into
// as they are.
bool frame_layout(const SDL_Surface& s) {
    const Uint32 f = s.format->format;
    return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888;
}
}  // namespace

bool WindowSurfaceFrame::show(const SDL_Surface& frame, bool whole,
                              const std::function<void()>& pace) {
    SDL_Surface* out = SDL_GetWindowSurface(window_);
    if (!out || frame.w != frame_.w || frame.h != frame_.h || frame.format->BytesPerPixel != 4) {
        if (pace) pace();
        return false;
    }
    if (out->w != out_.w || out->h != out_.h) {
        out_ = {out->w, out->h};
        fit_ = fit_frame(frame_, out_);
        table_ = scale_table(frame_, fit_);
        whole = true;
    }
    // A surface made anew (SDL makes one after the window's size changed, even back to the same
    // size) holds nothing of what was shown.
    if (out != surface_) {
        surface_ = out;
        whole = true;
    }
    const Rect& v = fit_.view;
    if (v.w <= 0 || v.h <= 0) {
        if (pace) pace();
        return true;
    }
    if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
    if (whole) {
        // The bars: black, painted once per size (and after an expose), never again per frame.
        const SDL_Rect all{0, 0, out->w, out->h};
        SDL_FillRect(out, &all, SDL_MapRGB(out->format, 0, 0, 0));
    }
    const PixelRows pixels{static_cast<const std::uint32_t*>(frame.pixels), frame.pitch / 4};
    if (frame_layout(*out)) {
        auto* to = static_cast<std::uint32_t*>(out->pixels) +
                   static_cast<std::ptrdiff_t>(v.y) * (out->pitch / 4) + v.x;
        sharp_scale(table_, pixels, to, out->pitch / 4);
    } else {
        staging_.resize(static_cast<std::size_t>(v.w) * static_cast<std::size_t>(v.h));
        sharp_scale(table_, pixels, staging_.data(), v.w);
        auto* to = static_cast<Uint8*>(out->pixels) +
                   static_cast<std::ptrdiff_t>(v.y) * out->pitch +
                   static_cast<std::ptrdiff_t>(v.x) * out->format->BytesPerPixel;
        SDL_ConvertPixels(v.w, v.h, SDL_PIXELFORMAT_ARGB8888, staging_.data(), v.w * 4,
                          out->format->format, to, out->pitch);
    }
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    if (pace) pace();
    const SDL_Rect changed = whole ? SDL_Rect{0, 0, out->w, out->h} : SDL_Rect{v.x, v.y, v.w, v.h};
    return SDL_UpdateWindowSurfaceRects(window_, &changed, 1) == 0;
}
