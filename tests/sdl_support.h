// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drawing tests' and benchmarks' side of the support library: the real pictures and fonts
// (support_sdl.cpp defines assets() with them), SDL's offscreen canvas and reading its pixels.

#include <functional>
#include <memory>
#include <vector>

#include "gfx/font.h"
#include "gfx/sdl_canvas.h"
#include "support.h"

namespace qt_test {

// An 800 × 600 offscreen canvas drawn by the software renderer.
std::unique_ptr<SdlCanvas> offscreen();

// The canvas as the offscreen SdlCanvas it is in the drawing tests (throws when it is not one).
const SdlCanvas& sdl_canvas(const Canvas& c);
Rgb pixel(const Canvas& c, int x, int y);
// Every pixel of the canvas, row by row.
std::vector<Rgb> all_pixels(const Canvas& c);
// How many pixels of `area` on the canvas pass `test`.
int count_pixels(const Canvas& c, const Rect& area, const std::function<bool(const Rgb&)>& test);
// How many opaque pixels of `img`, within `part` (in the image's own coordinates), the canvas
// does not show when the image's top-left is at (x, y); `compared` gets how many were looked at.
int image_mismatches(const Canvas& c, const Image& img, int x, int y, const Rect& part,
                     int* compared = nullptr);

}  // namespace qt_test
