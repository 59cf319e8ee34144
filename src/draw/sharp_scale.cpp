// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/sharp_scale.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void sharp_scale_plain(const ScaleTable& table, PixelRows frame, std::uint32_t* out,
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

namespace {
// The faster passes. A frame row filtered across is kept as its sums, four 16-bit channels a
// column, each a0 × w0 + a1 × w1 (at most 255 × 128 < 2^15): a view row of one frame row is those
// sums shifted by 7, one across two frame rows both rows' sums weighted down and shifted by 14,
// the very sums the plain pass makes. The channels' order within a column is each kernel's own.

// Plain C++: one channel at a time.
struct Portable {
    static void across(const ScaleTap* columns, const std::uint16_t* /*weights*/, std::size_t n,
                       const std::uint32_t* row, std::uint16_t* sums) {
        for (std::size_t i = 0; i < n; ++i) {
            const ScaleTap& c = columns[i];
            const std::uint32_t a = row[c.first], b = row[c.second];
            const auto w1 = static_cast<std::uint32_t>(c.weight);
            const std::uint32_t w0 = scale_weight_one - w1;
            for (int k = 0; k < 4; ++k)
                sums[4 * i + static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(
                    ((a >> (8 * k)) & 0xFFu) * w0 + ((b >> (8 * k)) & 0xFFu) * w1);
        }
    }
    static void one(const std::uint16_t* sums, std::size_t n, std::uint32_t* out) {
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t p = 0;
            for (std::size_t k = 0; k < 4; ++k)
                p |= static_cast<std::uint32_t>(sums[4 * i + k] >> 7) << (8 * k);
            out[i] = p;
        }
    }
    static void down(const std::uint16_t* first, const std::uint16_t* second, std::size_t n,
                     int weight, std::uint32_t* out) {
        const auto v1 = static_cast<std::uint32_t>(weight);
        const std::uint32_t v0 = scale_weight_one - v1;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t p = 0;
            for (std::size_t k = 0; k < 4; ++k)
                p |= ((first[4 * i + k] * v0 + second[4 * i + k] * v1) >> 14) << (8 * k);
            out[i] = p;
        }
    }
    static constexpr bool copies_rows = true;
    static void done() {}
};

#if defined(__SSE2__)
// SSE2: two columns across at a time, four view pixels down. The sums are in the pixel's byte
// order, so the channels come back where they were.
struct Sse2 {
    static __m128i pixels(const std::uint32_t* row, int i, int j) {
        return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row[i])),
                                  _mm_cvtsi32_si128(static_cast<int>(row[j])));
    }
    static void across(const ScaleTap* columns, const std::uint16_t* weights, std::size_t n,
                       const std::uint32_t* row, std::uint16_t* sums) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i one = _mm_set1_epi16(scale_weight_one);
        std::size_t i = 0;
        for (; i + 2 <= n; i += 2) {
            const ScaleTap& c = columns[i];
            const ScaleTap& d = columns[i + 1];
            const __m128i a = _mm_unpacklo_epi8(pixels(row, c.first, d.first), zero);
            const __m128i b = _mm_unpacklo_epi8(pixels(row, c.second, d.second), zero);
            const __m128i w1 = load(weights, i);
            const __m128i w0 = _mm_sub_epi16(one, w1);
            const __m128i s = _mm_add_epi16(_mm_mullo_epi16(a, w0), _mm_mullo_epi16(b, w1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 4 * i), s);
        }
        if (i < n) Portable::across(columns + i, weights + 4 * i, n - i, row, sums + 4 * i);
    }
    static __m128i load(const std::uint16_t* sums, std::size_t i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 4 * i));
    }
    // The view pixels before `out`'s first 16-byte boundary (pixels are 4-byte aligned).
    static std::size_t before_boundary(const std::uint32_t* out, std::size_t n) {
        const std::size_t into = (reinterpret_cast<std::uintptr_t>(out) & 15u) / 4;
        return std::min(n, into == 0 ? 0 : 4 - into);
    }
    // The view's rows are written past the cache (each 16 bytes whole, so nothing is read
    // first): the window's surface is far larger than the caches, and its pixels are not read
    // again here.
    static void put(std::uint32_t* out, __m128i four) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(out), four);
    }
    static void one(const std::uint16_t* sums, std::size_t n, std::uint32_t* out) {
        std::size_t i = before_boundary(out, n);
        Portable::one(sums, i, out);
        for (; i + 4 <= n; i += 4)
            put(out + i, _mm_packus_epi16(_mm_srli_epi16(load(sums, i), 7),
                                          _mm_srli_epi16(load(sums, i + 2), 7)));
        if (i < n) Portable::one(sums + 4 * i, n - i, out + i);
    }
    // Two view pixels' channels, each first × v0 + second × v1 in 32 bits, shifted by 14.
    static __m128i two(const std::uint16_t* first, const std::uint16_t* second, std::size_t i,
                       __m128i v) {
        const __m128i a = load(first, i), b = load(second, i);
        const __m128i lo = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), v), 14);
        const __m128i hi = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), v), 14);
        return _mm_packs_epi32(lo, hi);
    }
    static void down(const std::uint16_t* first, const std::uint16_t* second, std::size_t n,
                     int weight, std::uint32_t* out) {
        // The sums are below 2^15 and the weights at most 128, so the signed multiply-add is
        // exact.
        const __m128i v = _mm_set1_epi32((weight << 16) | (scale_weight_one - weight));
        std::size_t i = before_boundary(out, n);
        Portable::down(first, second, i, weight, out);
        for (; i + 4 <= n; i += 4)
            put(out + i, _mm_packus_epi16(two(first, second, i, v), two(first, second, i + 2, v)));
        if (i < n) Portable::down(first + 4 * i, second + 4 * i, n - i, weight, out + i);
    }
    // Rows written past the cache are read back from memory: a row as the one above is made
    // again instead, from the kept sums. (A whole scale's rows are written through the cache,
    // each frame pixel picked once and its rows below copied, which measured faster there.)
    static constexpr bool copies_rows = false;
    static void done() { _mm_sfence(); }
};
using Fastest = Sse2;
#else
using Fastest = Portable;
#endif

template <class Kernel>
void scale_by_rows(const ScaleTable& table, PixelRows frame, std::uint32_t* out,
                   std::ptrdiff_t out_pitch, std::size_t first_row, std::size_t end_row) {
    const std::size_t n = table.columns.size();
    end_row = std::min(end_row, table.rows.size());
    if (n == 0 || first_row >= end_row) return;
    bool identity = true;  // each column its own frame pixel: rows are copied as they are
    bool blends = false;   // some column across two frame pixels
    for (std::size_t i = 0; i < n; ++i) {
        const ScaleTap& c = table.columns[i];
        identity = identity && c.weight == 0 && c.first == static_cast<int>(i);
        blends = blends || c.weight != 0;
    }
    // Each column's weight of its second frame pixel, once for each channel.
    std::vector<std::uint16_t> weights(4 * n);
    for (std::size_t i = 0; i < 4 * n; ++i)
        weights[i] = static_cast<std::uint16_t>(table.columns[i / 4].weight);
    // The last two frame rows filtered across; the view's rows go down the frame, so each frame
    // row is filtered once.
    std::vector<std::uint16_t> kept[2] = {std::vector<std::uint16_t>(4 * n),
                                          std::vector<std::uint16_t>(4 * n)};
    int kept_row[2] = {-1, -1};
    const auto row_of = [&](int r) {
        return frame.pixels + static_cast<std::ptrdiff_t>(r) * frame.pitch;
    };
    // Frame row r's sums, without losing those of row `keep`.
    const auto sums = [&](int r, int keep) -> const std::uint16_t* {
        for (int k = 0; k < 2; ++k)
            if (kept_row[k] == r) return kept[k].data();
        const int k = kept_row[0] == keep ? 1 : 0;
        Kernel::across(table.columns.data(), weights.data(), n, row_of(r), kept[k].data());
        kept_row[k] = r;
        return kept[k].data();
    };
    const std::size_t row_bytes = n * sizeof(std::uint32_t);
    for (std::size_t y = first_row; y < end_row; ++y) {
        std::uint32_t* to = out + static_cast<std::ptrdiff_t>(y) * out_pitch;
        const ScaleTap& r = table.rows[y];
        if (y > first_row && r == table.rows[y - 1] && (Kernel::copies_rows || !blends)) {
            std::memcpy(to, to - out_pitch, row_bytes);
        } else if (r.weight == 0 && identity) {
            std::memcpy(to, row_of(r.first), row_bytes);
        } else if (r.weight == 0 && !blends) {
            scale_row(table.columns, row_of(r.first), to);
        } else if (r.weight == 0) {
            Kernel::one(sums(r.first, -1), n, to);
        } else {
            const std::uint16_t* first = sums(r.first, r.second);
            Kernel::down(first, sums(r.second, r.first), n, r.weight, to);
        }
    }
    Kernel::done();
}
}  // namespace

void sharp_scale(const ScaleTable& table, PixelRows frame, std::uint32_t* out,
                 std::ptrdiff_t out_pitch) {
    scale_by_rows<Fastest>(table, frame, out, out_pitch, 0, table.rows.size());
}

void sharp_scale(const ScaleTable& table, PixelRows frame, std::uint32_t* out,
                 std::ptrdiff_t out_pitch, std::size_t first_row, std::size_t end_row) {
    scale_by_rows<Fastest>(table, frame, out, out_pitch, first_row, end_row);
}

void sharp_scale_portable(const ScaleTable& table, PixelRows frame, std::uint32_t* out,
                          std::ptrdiff_t out_pitch, std::size_t first_row, std::size_t end_row) {
    scale_by_rows<Portable>(table, frame, out, out_pitch, first_row, end_row);
}

std::vector<RowRun> changed_rows(const std::vector<ScaleTap>& rows,
                                 const std::vector<std::uint8_t>& changed, std::size_t gap,
                                 std::size_t most) {
    const auto changed_at = [&](int r) {
        return r >= 0 && static_cast<std::size_t>(r) < changed.size() &&
               changed[static_cast<std::size_t>(r)] != 0;
    };
    std::vector<RowRun> runs;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const ScaleTap& t = rows[y];
        if (!changed_at(t.first) && !(t.weight != 0 && changed_at(t.second))) continue;
        if (!runs.empty() && y - runs.back().end <= gap)
            runs.back().end = y + 1;
        else
            runs.push_back({y, y + 1});
    }
    if (runs.size() > most && most > 0) runs = {{runs.front().first, runs.back().end}};
    return runs;
}
