// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "draw/canvas.h"
#include "draw/rect.h"

// How the game's fixed frame is laid out in a window of any size: the largest rectangle of the
// frame's shape that fits the window's drawable, centred, black bars in the rest.
struct FrameFit {
    // Where the frame lands, in the drawable's pixels.
    Rect view;
    // The whole number the frame is first scaled up by with nearest-neighbour: the scale itself
    // when it is whole, else the next whole number above it (1 below the frame's own size), the
    // picture then going down to `view` with linear filtering.
    int upscale = 1;
    // Whether `view` is exactly `upscale` times the frame, so every frame pixel is a square of
    // whole screen pixels and no filtering is needed.
    bool whole = true;
};

// The fit of a frame of `frame` pixels in a drawable of `output` pixels. An empty output gives an
// empty view.
FrameFit fit_frame(Size frame, Size output);

// A pointer position in the frame's pixels.
struct FramePoint {
    int x = 0;
    int y = 0;
    // Whether the point lies on the frame, not in the bars around it.
    bool inside = false;
};

// The frame pixel under window point (px, py), for a window of `window` points whose drawable
// has `output` pixels (more than the points on a high-density display). Points in the bars give
// positions off the frame (negative, or past its size), with `inside` false.
FramePoint frame_point(Size frame, Size window, Size output, int px, int py);

// The window size to open with: the size asked for, at least `smallest` and at most `largest`
// (the display's usable area) in each direction; `smallest` wins when the two cross.
Size clamp_window_size(Size wanted, Size smallest, Size largest);
