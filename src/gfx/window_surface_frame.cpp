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
    // The frame rows that differ from those last shown, kept for the next frame; all of them when
    // the whole window is drawn anew.
    const auto w = static_cast<std::size_t>(frame_.w), h = static_cast<std::size_t>(frame_.h);
    const std::size_t row_bytes = w * sizeof(std::uint32_t);
    shown_.resize(w * h);
    changed_.assign(h, whole ? 1 : 0);
    for (std::size_t y = 0; y < h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(frame.pixels) +
                          static_cast<std::ptrdiff_t>(y) * frame.pitch;
        std::uint32_t* kept = shown_.data() + y * w;
        if (!whole && std::memcmp(row, kept, row_bytes) == 0) continue;
        std::memcpy(kept, row, row_bytes);
        changed_[y] = 1;
    }
    // A run of view rows is sent as one rectangle; runs a few rows apart are sent as one, and a
    // frame that changed all over as one from its first changed row to its last.
    runs_ = whole ? std::vector<RowRun>{{0, table_.rows.size()}}
                  : changed_rows(table_.rows, changed_, 8, 16);
    if (runs_.empty()) {
        if (pace) pace();
        return true;
    }
    if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
    if (whole) {
        // The bars: black, painted once per size (and after an expose), never again per frame.
        const SDL_Rect all{0, 0, out->w, out->h};
        SDL_FillRect(out, &all, SDL_MapRGB(out->format, 0, 0, 0));
    }
    const PixelRows pixels{shown_.data(), frame_.w};
    rects_.clear();
    for (const RowRun& run : runs_) {
        const int y0 = static_cast<int>(run.first), rows = static_cast<int>(run.end - run.first);
        if (frame_layout(*out)) {
            auto* to = static_cast<std::uint32_t*>(out->pixels) +
                       static_cast<std::ptrdiff_t>(v.y) * (out->pitch / 4) + v.x;
            sharp_scale(table_, pixels, to, out->pitch / 4, run.first, run.end);
        } else {
            staging_.resize(static_cast<std::size_t>(v.w) * static_cast<std::size_t>(v.h));
            sharp_scale(table_, pixels, staging_.data(), v.w, run.first, run.end);
            auto* to = static_cast<Uint8*>(out->pixels) +
                       static_cast<std::ptrdiff_t>(v.y + y0) * out->pitch +
                       static_cast<std::ptrdiff_t>(v.x) * out->format->BytesPerPixel;
            SDL_ConvertPixels(v.w, rows, SDL_PIXELFORMAT_ARGB8888,
                              staging_.data() + static_cast<std::ptrdiff_t>(y0) * v.w, v.w * 4,
                              out->format->format, to, out->pitch);
        }
        rects_.push_back({v.x, v.y + y0, v.w, rows});
    }
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    if (pace) pace();
    if (whole) rects_ = {SDL_Rect{0, 0, out->w, out->h}};
    return SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) ==
           0;
}
