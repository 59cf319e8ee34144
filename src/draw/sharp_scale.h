// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/canvas.h"
#include "draw/frame_fit.h"

// The frame laid into its view on the CPU, in one pass, with the very pixels of the frame scaled
// up by `FrameFit::upscale` with nearest-neighbour and that picture filtered down to the view
// linearly, as SDL's software stretch filters it (16.16 fixed-point steps, weights in 1/128,
// both directions summed before one shift). Each view pixel is made of at most two frame pixels
// across and two down: in the upscaled picture two neighbours are mostly copies of one frame
// pixel, so most view pixels are a frame pixel's own colour and only those across a frame
// pixel's edge are blended.

// One view pixel along one direction: the two frame pixels it lies between and the second's
// weight, out of scale_weight_one (0: the first alone).
struct ScaleTap {
    int first = 0;
    int second = 0;
    int weight = 0;
    bool operator==(const ScaleTap&) const = default;
};
inline constexpr int scale_weight_one = 128;

// The taps of `view` pixels showing `frame` pixels, through the frame scaled up by `upscale`:
// at a whole scale (`whole`) plain nearest-neighbour (view pixel i shows frame pixel
// i / upscale), else the upscaled picture filtered down linearly.
std::vector<ScaleTap> scale_taps(int frame, int view, int upscale, bool whole);

// Both directions of a fit: view.w columns, view.h rows.
struct ScaleTable {
    std::vector<ScaleTap> columns;
    std::vector<ScaleTap> rows;
};
ScaleTable scale_table(Size frame, const FrameFit& fit);

// Rows of 0xAARRGGBB pixels (or any four 8-bit channels: each is filtered alone), `pitch` pixels
// from the start of one row to the next.
struct PixelRows {
    const std::uint32_t* pixels = nullptr;
    std::ptrdiff_t pitch = 0;
};

// Writes the table's columns × rows pixels at `out` (`out_pitch` pixels from row to row) from
// the frame's pixels `frame`, which must hold every pixel the taps name. A view row with the taps
// of the row above is a copy of it.
// Each frame row the view's rows name is filtered across once, its sums kept unshifted, and the
// view's rows are those sums blended down, several pixels at a time (with SSE2 where the machine
// has it).
void sharp_scale(const ScaleTable& table, PixelRows frame, std::uint32_t* out,
                 std::ptrdiff_t out_pitch);
// The view's rows from `first_row` up to `end_row` alone, the others left as they are (`out` is
// still where the view's first row goes): the same pixels as the whole pass gives them.
void sharp_scale(const ScaleTable& table, PixelRows frame, std::uint32_t* out,
                 std::ptrdiff_t out_pitch, std::size_t first_row, std::size_t end_row);

// The same passes in plain C++, as a machine without SSE2 runs them.
void sharp_scale_portable(const ScaleTable& table, PixelRows frame, std::uint32_t* out,
                          std::ptrdiff_t out_pitch, std::size_t first_row = 0,
                          std::size_t end_row = SIZE_MAX);

// The view rows (first, end) whose pixels come from the frame rows marked in `changed` (one
// entry a frame row, non-zero where it changed), as runs of rows: a run begins where the gap
// since the last one is more than `gap` rows, and there are at most `most` runs (past that, one
// from the first changed row to the last).
struct RowRun {
    std::size_t first = 0, end = 0;
    bool operator==(const RowRun&) const = default;
};
std::vector<RowRun> changed_rows(const std::vector<ScaleTap>& rows,
                                 const std::vector<std::uint8_t>& changed, std::size_t gap,
                                 std::size_t most);

// The same pixels one view pixel at a time, straight from the taps: what the passes above are
// held to.
void sharp_scale_plain(const ScaleTable& table, PixelRows frame, std::uint32_t* out,
                       std::ptrdiff_t out_pitch);
