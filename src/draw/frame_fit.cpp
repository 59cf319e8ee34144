// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/frame_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

FrameFit fit_frame(Size frame, Size output) {
    FrameFit fit;
    if (frame.w <= 0 || frame.h <= 0 || output.w <= 0 || output.h <= 0) return fit;
    const std::int64_t fw = frame.w, fh = frame.h, ow = output.w, oh = output.h;
    // Width-bound when the output is narrower than the frame's shape, else height-bound.
    std::int64_t w = ow, h = ow * fh / fw;
    if (ow * fh > oh * fw) {
        h = oh;
        w = oh * fw / fh;
    }
    fit.view = {static_cast<int>((ow - w) / 2), static_cast<int>((oh - h) / 2), static_cast<int>(w),
                static_cast<int>(h)};
    const std::int64_t k = std::max<std::int64_t>(1, w / fw);
    fit.whole = w == k * fw && h == k * fh;
    fit.upscale = static_cast<int>(fit.whole || w < fw ? k : k + 1);
    return fit;
}

FramePoint frame_point(Size frame, Size window, Size output, int px, int py) {
    FramePoint p;
    const FrameFit fit = fit_frame(frame, output);
    if (window.w <= 0 || window.h <= 0 || fit.view.w <= 0 || fit.view.h <= 0) return p;
    // The centre of the point, in the drawable's pixels, then in the frame's.
    const double ox = (px + 0.5) * output.w / window.w;
    const double oy = (py + 0.5) * output.h / window.h;
    const double fx = std::floor((ox - fit.view.x) * frame.w / fit.view.w);
    const double fy = std::floor((oy - fit.view.y) * frame.h / fit.view.h);
    // Held well inside int: a pointer can be reported far outside a window.
    const double limit = 1 << 24;
    p.x = static_cast<int>(std::clamp(fx, -limit, limit));
    p.y = static_cast<int>(std::clamp(fy, -limit, limit));
    p.inside = p.x >= 0 && p.x < frame.w && p.y >= 0 && p.y < frame.h;
    return p;
}

Size clamp_window_size(Size wanted, Size smallest, Size largest) {
    return {std::max(smallest.w, std::min(wanted.w, largest.w)),
            std::max(smallest.h, std::min(wanted.h, largest.h))};
}
