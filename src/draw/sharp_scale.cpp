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
std::uint32_t channel(std::uint32_t p, int shift) {
    return (p >> shift) & 0xFFu;
}

// A row of the frame along the column taps: weights summed in 1/128, one shift.
void scale_row(const std::vector<ScaleTap>& columns, const std::uint32_t* row, std::uint32_t* out) {
    for (const ScaleTap& c : columns) {
        const std::uint32_t a = row[c.first];
        if (c.weight == 0) {
            *out++ = a;
            continue;
        }
        const std::uint32_t b = row[c.second];
        const auto w1 = static_cast<std::uint32_t>(c.weight);
        const std::uint32_t w0 = scale_weight_one - w1;
        std::uint32_t p = 0;
        for (int shift = 0; shift < 32; shift += 8)
            p |= ((w0 * channel(a, shift) + w1 * channel(b, shift)) >> 7) << shift;
        *out++ = p;
    }
}

// Two rows of the frame blended down (weight `w1` of the second), then along the column taps;
// both sums are taken before the one shift by 14, so no rounding comes between them.
void scale_rows(const std::vector<ScaleTap>& columns, const std::uint32_t* first,
                const std::uint32_t* second, int weight, std::vector<std::uint16_t>& sums,
                int width, std::uint32_t* out) {
    const auto v1 = static_cast<std::uint32_t>(weight);
    const std::uint32_t v0 = scale_weight_one - v1;
    sums.resize(static_cast<std::size_t>(width) * 4);
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < 4; ++k)
            sums[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(k)] =
                static_cast<std::uint16_t>(v0 * channel(first[x], 8 * k) +
                                           v1 * channel(second[x], 8 * k));
    for (const ScaleTap& c : columns) {
        const std::uint16_t* a = &sums[static_cast<std::size_t>(c.first) * 4];
        const std::uint16_t* b = &sums[static_cast<std::size_t>(c.second) * 4];
        const auto w1 = static_cast<std::uint32_t>(c.weight);
        const std::uint32_t w0 = scale_weight_one - w1;
        std::uint32_t p = 0;
        for (int k = 0; k < 4; ++k) p |= ((w0 * a[k] + w1 * b[k]) >> 14) << (8 * k);
        *out++ = p;
    }
}
}  // namespace

void sharp_scale(const ScaleTable& table, PixelRows frame, std::uint32_t* out,
                 std::ptrdiff_t out_pitch) {
    if (table.columns.empty()) return;
    int width = 0;
    for (const ScaleTap& c : table.columns) width = std::max({width, c.first + 1, c.second + 1});
    std::vector<std::uint16_t> sums;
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
        if (r.weight == 0)
            scale_row(table.columns, first, to);
        else
            scale_rows(table.columns, first,
                       frame.pixels + static_cast<std::ptrdiff_t>(r.second) * frame.pitch, r.weight,
                       sums, width, to);
    }
}
