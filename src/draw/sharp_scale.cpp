// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/sharp_scale.h"

#include <algorithm>
#include <cstring>

std::vector<ScaleTap> scale_taps(int frame, int view, int upscale, bool whole) {
    std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(view, 0)));
    if (frame <= 0 || view <= 0 || upscale <= 0) return taps;
    if (whole) {
        for (int i = 0; i < view; ++i) {
            const int p = std::min(i / upscale, frame - 1);
            taps[static_cast<std::size_t>(i)] = {p, p, 0};
        }
        return taps;
    }
    // The upscaled picture's pixels, each a copy of frame pixel (its index / upscale). A view
    // pixel's centre lands `step` further on from the last, in 16.16 fixed point, the first at
    // half a step rounded, less half a pixel; before the first pixel's centre it takes the first,
    // past the last but one the last.
    const std::int64_t source = static_cast<std::int64_t>(frame) * upscale;
    const std::int64_t step = (source << 16) / view;
    const std::int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    for (int i = 0; i < view; ++i) {
        const std::int64_t at = start + step * i;
        ScaleTap& t = taps[static_cast<std::size_t>(i)];
        if (at < 0) {
            t = {0, 0, 0};
            continue;
        }
        const std::int64_t index = at >> 16;
        if (index > source - 2) {
            t = {frame - 1, frame - 1, 0};
            continue;
        }
        t.first = static_cast<int>(index / upscale);
        t.second = static_cast<int>((index + 1) / upscale);
        // Two copies of one frame pixel blend into that pixel whatever their weights.
        t.weight = t.first == t.second ? 0 : static_cast<int>((at >> 9) & 127);
        if (t.weight == 0) t.second = t.first;
    }
    return taps;
}

ScaleTable scale_table(Size frame, const FrameFit& fit) {
    return {scale_taps(frame.w, fit.view.w, fit.upscale, fit.whole),
            scale_taps(frame.h, fit.view.h, fit.upscale, fit.whole)};
}

namespace {
// Two channels at a time: 0x00XX00XX lanes, each weighted in 1/128 and shifted alone (a lane
// never reaches past 16 bits: 255 × 128 < 65536), so each is exactly floor(sum / 128).
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w1) {
    const std::uint32_t w0 = scale_weight_one - w1;
    const std::uint32_t even = (((a & 0xFF00FFu) * w0 + (b & 0xFF00FFu) * w1) >> 7) & 0xFF00FFu;
    const std::uint32_t odd =
        ((((a >> 8) & 0xFF00FFu) * w0 + ((b >> 8) & 0xFF00FFu) * w1) >> 7) & 0xFF00FFu;
    return even | (odd << 8);
}

// A pixel's channels 0 and 2 (`shift` 0) or 1 and 3 (`shift` 8) in the 32-bit lanes of a word,
// room for sums of both directions' weights (255 × 128 × 128 < 2^22).
std::uint64_t lanes(std::uint32_t p, int shift) {
    const std::uint32_t two = (p >> shift) & 0xFF00FFu;
    return (two & 0xFFu) | (static_cast<std::uint64_t>(two >> 16) << 32);
}
std::uint32_t unlanes(std::uint64_t sum) {
    const std::uint64_t two = (sum >> 14) & 0x000000FF000000FFull;
    return static_cast<std::uint32_t>(two | (two >> 16));
}

// A row of the frame along the column taps.
void scale_row(const std::vector<ScaleTap>& columns, const std::uint32_t* row, std::uint32_t* out) {
    for (const ScaleTap& c : columns) {
        const std::uint32_t a = row[c.first];
        *out++ = c.weight == 0 ? a : blend(a, row[c.second], static_cast<std::uint32_t>(c.weight));
    }
}

// Two rows of the frame blended down (`weight` of the second), then along the column taps. A
// column of one frame pixel shows the rows' blend (the sum of both shifted once); one across two
// frame pixels sums all four before its one shift by 14, so no rounding comes between them.
void scale_rows(const std::vector<ScaleTap>& columns, const std::uint32_t* first,
                const std::uint32_t* second, int weight, std::vector<std::uint32_t>& down,
                std::uint32_t* out) {
    const auto v1 = static_cast<std::uint32_t>(weight);
    for (std::size_t x = 0; x < down.size(); ++x) down[x] = blend(first[x], second[x], v1);
    const std::uint64_t v0 = scale_weight_one - v1;
    for (const ScaleTap& c : columns) {
        if (c.weight == 0) {
            *out++ = down[static_cast<std::size_t>(c.first)];
            continue;
        }
        const std::uint32_t a0 = first[c.first], a1 = first[c.second];
        const std::uint32_t c0 = second[c.first], c1 = second[c.second];
        const auto w1 = static_cast<std::uint64_t>(c.weight);
        const std::uint64_t w0 = scale_weight_one - w1;
        std::uint32_t p = 0;
        for (const int shift : {0, 8}) {
            const std::uint64_t sum = (lanes(a0, shift) * v0 + lanes(c0, shift) * v1) * w0 +
                                      (lanes(a1, shift) * v0 + lanes(c1, shift) * v1) * w1;
            p |= unlanes(sum) << shift;
        }
        *out++ = p;
    }
}
}  // namespace

void sharp_scale(const ScaleTable& table, PixelRows frame, std::uint32_t* out,
                 std::ptrdiff_t out_pitch) {
    if (table.columns.empty()) return;
    int width = 0;
    bool identity = true;  // each column its own frame pixel: rows are copied as they are
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const ScaleTap& c = table.columns[i];
        width = std::max({width, c.first + 1, c.second + 1});
        identity = identity && c.weight == 0 && c.first == static_cast<int>(i);
    }
    std::vector<std::uint32_t> down(static_cast<std::size_t>(width));
    const std::size_t row_bytes = table.columns.size() * sizeof(std::uint32_t);
    for (std::size_t y = 0; y < table.rows.size(); ++y) {
        std::uint32_t* to = out + static_cast<std::ptrdiff_t>(y) * out_pitch;
        const ScaleTap& r = table.rows[y];
        if (y > 0 && r == table.rows[y - 1]) {
            std::memcpy(to, to - out_pitch, row_bytes);
            continue;
        }
        const std::uint32_t* first =
            frame.pixels + static_cast<std::ptrdiff_t>(r.first) * frame.pitch;
        if (r.weight == 0 && identity)
            std::memcpy(to, first, row_bytes);
        else if (r.weight == 0)
            scale_row(table.columns, first, to);
        else
            scale_rows(table.columns, first,
                       frame.pixels + static_cast<std::ptrdiff_t>(r.second) * frame.pitch, r.weight,
                       down, to);
    }
}
