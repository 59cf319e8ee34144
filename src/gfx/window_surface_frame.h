// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "draw/canvas.h"
#include "draw/frame_fit.h"
#include "draw/sharp_scale.h"

// Shows a frame drawn on the CPU in a window with no renderer: the frame is laid into the
// window's own surface (SDL_GetWindowSurface, which SDL hands to the display as it is: X shared
// memory under X11) in one pass, as fit_frame places it and sharp_scale scales it (the pixels of
// ScaledFrame's nearest-neighbour upscale filtered down, on SDL's software renderer), and only
// the view's rows whose frame rows changed since the frame last shown are laid anew and sent to
// the display (a band of sky or the bar that did not change is neither scaled again nor sent).
// The black bars are painted and everything sent when the window's size changes and when a whole
// redraw is asked for (an expose). At the frame's own size the frame's rows are copied as they
// are.
class WindowSurfaceFrame {
  public:
    WindowSurfaceFrame(SDL_Window* window, Size frame);

    // Sets the hint that keeps SDL from putting a renderer of its own behind the window's
    // surface, then asks for the surface: false when the window has none (under Wayland SDL 2
    // offers one only through a renderer).
    static bool available(SDL_Window* window);

    // Lays `frame` (frame-sized, 32 bits a pixel) into the window's surface, bars and all when
    // `whole` or when the window's size changed (else the rows that changed alone), calls `pace`
    // (when given) and sends what changed to the display. False when the window's surface cannot
    // be had.
    bool show(const SDL_Surface& frame, bool whole, const std::function<void()>& pace = {});
    // The layout of the last show().
    const FrameFit& fit() const { return fit_; }

  private:
    SDL_Window* window_;
    Size frame_;
    Size out_{};                            // the surface's size when the table was made
    const SDL_Surface* surface_ = nullptr;  // the surface last shown in
    FrameFit fit_;
    ScaleTable table_;
    std::vector<std::uint32_t> staging_;  // the view's pixels, for a surface of another format
    std::vector<std::uint32_t> shown_;    // the frame's pixels as last shown
    std::vector<std::uint8_t> changed_;   // of each frame row, whether it differs from shown_
    std::vector<RowRun> runs_;            // the view's rows to lay anew
    std::vector<SDL_Rect> rects_;         // ... and where they are sent
};
