// SPDX-License-Identifier: GPL-3.0-or-later
// The frame laid into its view in one pass: whole scales as squares of the frame's pixels, and
// fractional ones as the frame scaled up by a whole number and then filtered down, without the
// upscaled picture ever being made.
#include "draw/sharp_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "printers.h"

namespace {
// Random opaque pixels, with runs of one colour, as a game frame has.
std::vector<std::uint32_t> random_frame(Size f, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> p(static_cast<std::size_t>(f.w * f.h));
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = i > 0 && random() % 3 == 0 ? p[i - 1] : (0xFF000000u | (random() & 0xFFFFFFu));
    return p;
}

std::vector<std::uint32_t> scaled(const ScaleTable& t, const std::vector<std::uint32_t>& frame,
                                  int frame_w) {
    std::vector<std::uint32_t> out(t.columns.size() * t.rows.size());
    sharp_scale(t, {frame.data(), frame_w}, out.data(),
                static_cast<std::ptrdiff_t>(t.columns.size()));
    return out;
}
}  // namespace

TEST(SharpScale, AWholeScaleShowsEachFramePixelAsASquare) {
    const Size f{8, 6};
    const auto frame = random_frame(f, 1);
    for (const int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        FrameFit fit;
        fit.view = {0, 0, f.w * k, f.h * k};
        fit.upscale = k;
        fit.whole = true;
        const auto out = scaled(scale_table(f, fit), frame, f.w);
        for (int y = 0; y < f.h * k; ++y)
            for (int x = 0; x < f.w * k; ++x)
                ASSERT_EQ(out[static_cast<std::size_t>(y * f.w * k + x)],
                          frame[static_cast<std::size_t>(y / k * f.w + x / k)])
                    << x << "," << y;
    }
}

TEST(SharpScale, AFractionalScaleIsTheWholeUpscaleFilteredDown) {
    // The one pass over the frame against the two steps it stands for: the frame copied up by
    // the whole number with nearest-neighbour, then that picture filtered down by the same
    // linear filter (its own taps, with nothing to copy up).
    const Size f{40, 30};
    const auto frame = random_frame(f, 2);
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{72, 54}, Case{144, 108}, Case{100, 75}, Case{32, 24}, Case{41, 31}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const FrameFit fit = fit_frame(f, {c.w, c.h});
        ASSERT_FALSE(fit.whole);
        const int k = fit.upscale;
        std::vector<std::uint32_t> big(static_cast<std::size_t>(f.w * k * f.h * k));
        for (int y = 0; y < f.h * k; ++y)
            for (int x = 0; x < f.w * k; ++x)
                big[static_cast<std::size_t>(y * f.w * k + x)] =
                    frame[static_cast<std::size_t>(y / k * f.w + x / k)];
        const ScaleTable two_steps{scale_taps(f.w * k, fit.view.w, 1, false),
                                   scale_taps(f.h * k, fit.view.h, 1, false)};
        const auto one_pass = scaled(scale_table(f, fit), frame, f.w);
        const auto upscaled_first = scaled(two_steps, big, f.w * k);
        ASSERT_EQ(one_pass.size(), upscaled_first.size());
        for (std::size_t i = 0; i < one_pass.size(); ++i)
            ASSERT_EQ(one_pass[i], upscaled_first[i])
                << "view pixel " << i % fit.view.w << "," << i / fit.view.w;
    }
}

TEST(SharpScale, OnlyViewPixelsAcrossAFramePixelsEdgeAreBlended) {
    // ×1.8 through ×2: of each 9 view pixels (5 frame pixels) at most 5 are blends of two.
    const auto taps = scale_taps(800, 1440, 2, false);
    int blended = 0;
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const ScaleTap& t = taps[i];
        ASSERT_GE(t.weight, 0);
        ASSERT_LT(t.weight, scale_weight_one);
        if (t.weight == 0) {
            EXPECT_EQ(t.first, t.second) << i;
        } else {
            EXPECT_EQ(t.second, t.first + 1) << i;
            ++blended;
        }
        if (i > 0) {
            EXPECT_GE(t.first, taps[i - 1].first) << i;
        }
    }
    EXPECT_EQ(taps.front().first, 0);
    EXPECT_EQ(taps.back().first, 799);
    EXPECT_GT(blended, 0);
    EXPECT_LE(blended, 800);
}

TEST(SharpScale, ARowLikeTheOneAboveIsItsCopy) {
    // Rows of equal taps are equal rows, whatever the frame's rows in between hold.
    const Size f{4, 2};
    const std::vector<std::uint32_t> frame{1, 2, 3, 4, 5, 6, 7, 8};
    const ScaleTable t{scale_taps(4, 4, 1, true), {{1, 1, 0}, {1, 1, 0}, {0, 1, 64}}};
    const auto out = scaled(t, frame, f.w);
    EXPECT_EQ(std::vector<std::uint32_t>(out.begin(), out.begin() + 4),
              (std::vector<std::uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(std::vector<std::uint32_t>(out.begin() + 4, out.begin() + 8),
              (std::vector<std::uint32_t>{5, 6, 7, 8}));
    // Half of each: (1 + 5) / 2 ...
    EXPECT_EQ(std::vector<std::uint32_t>(out.begin() + 8, out.end()),
              (std::vector<std::uint32_t>{3, 4, 5, 6}));
}

namespace {
// A pass over the view's rows from `first` up to `end`.
using Scaler = void (*)(const ScaleTable&, PixelRows, std::uint32_t*, std::ptrdiff_t, std::size_t,
                        std::size_t);
struct Pass {
    const char* name;
    Scaler scale;
};
// The faster passes: the one this machine runs and the plain C++ one other machines run.
constexpr Pass passes[] = {
    {"sharp_scale",
     [](const ScaleTable& t, PixelRows f, std::uint32_t* o, std::ptrdiff_t p, std::size_t first,
        std::size_t end) { sharp_scale(t, f, o, p, first, end); }},
    {"sharp_scale_portable",
     [](const ScaleTable& t, PixelRows f, std::uint32_t* o, std::ptrdiff_t p, std::size_t first,
        std::size_t end) { sharp_scale_portable(t, f, o, p, first, end); }},
};

// Random pixels of every channel (alpha too), with runs of one colour.
std::vector<std::uint32_t> noisy_frame(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> p(count);
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = i > 0 && random() % 3 == 0 ? p[i - 1] : static_cast<std::uint32_t>(random());
    return p;
}

// The view laid into a wider surface at a column and row of its own, as into a window's surface
// with bars: the pixels around the view must keep their colour.
void expect_passes_match_plain(const ScaleTable& t, const std::vector<std::uint32_t>& frame,
                               std::ptrdiff_t frame_pitch) {
    const auto w = static_cast<std::ptrdiff_t>(t.columns.size());
    const auto h = static_cast<std::ptrdiff_t>(t.rows.size());
    const std::ptrdiff_t pitch = w + 7, left = 3, top = 2;
    const std::size_t size = static_cast<std::size_t>(pitch * (h + 2 * top));
    const std::vector<std::uint32_t> bars(size, 0x5A5A5A5Au);
    std::vector<std::uint32_t> plain = bars;
    sharp_scale_plain(t, {frame.data(), frame_pitch}, plain.data() + top * pitch + left, pitch);
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        std::vector<std::uint32_t> fast = bars;
        pass.scale(t, {frame.data(), frame_pitch}, fast.data() + top * pitch + left, pitch, 0,
                   t.rows.size());
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(fast[i], plain[i])
                << "surface pixel " << static_cast<std::ptrdiff_t>(i) % pitch - left << ","
                << static_cast<std::ptrdiff_t>(i) / pitch - top;
    }
}
}  // namespace

TEST(SharpScale, TheFasterPassesMakeThePlainPassesPixels) {
    // Random frames fitted to window sizes: the game's frame at the sizes it meets (whole scales
    // and fractional, down and up), and small frames of odd sizes whose views end part way
    // through the fast passes' groups of pixels.
    struct Case {
        Size frame, output;
    };
    const Case cases[] = {
        {{800, 600}, {800, 600}},   {{800, 600}, {640, 400}},   {{800, 600}, {1920, 1080}},
        {{800, 600}, {2400, 1800}}, {{800, 600}, {3840, 2160}}, {{800, 600}, {1366, 768}},
        {{800, 600}, {1601, 1201}}, {{800, 600}, {1000, 750}},  {{800, 600}, {2561, 1441}},
        {{7, 5}, {19, 11}},         {{7, 5}, {23, 17}},         {{13, 9}, {15, 10}},
        {{13, 9}, {41, 27}},        {{1, 1}, {3, 3}},           {{2, 3}, {5, 7}},
        {{5, 3}, {4, 3}},           {{9, 7}, {27, 21}},         {{3, 2}, {1, 1}},
    };
    unsigned seed = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.w) + "x" + std::to_string(c.frame.h) + " in " +
                     std::to_string(c.output.w) + "x" + std::to_string(c.output.h));
        const FrameFit fit = fit_frame(c.frame, c.output);
        // The frame's rows a little apart in memory, as a surface's pitch may have them.
        const std::ptrdiff_t frame_pitch = c.frame.w + 1;
        const auto frame = noisy_frame(static_cast<std::size_t>(frame_pitch * c.frame.h), ++seed);
        ASSERT_NO_FATAL_FAILURE(
            expect_passes_match_plain(scale_table(c.frame, fit), frame, frame_pitch));
    }
}

TEST(SharpScale, TheFasterPassesFollowAnyTaps) {
    // Taps no fit makes: frame pixels out of order, rows going up the frame and back, a row
    // blended with itself, weights of every value: the passes keep no more than the taps say.
    std::mt19937 random(77);
    const Size f{11, 9};
    const auto frame = noisy_frame(static_cast<std::size_t>(f.w * f.h), 78);
    for (const Size view : {Size{1, 1}, Size{2, 5}, Size{3, 4}, Size{9, 13}, Size{17, 30}}) {
        SCOPED_TRACE(std::to_string(view.w) + "x" + std::to_string(view.h));
        const auto taps = [&](int count, int frame_size) {
            std::vector<ScaleTap> t(static_cast<std::size_t>(count));
            for (ScaleTap& tap : t) {
                tap.first = static_cast<int>(random() % static_cast<unsigned>(frame_size));
                tap.second = random() % 4 == 0
                                 ? tap.first
                                 : static_cast<int>(random() % static_cast<unsigned>(frame_size));
                tap.weight = random() % 3 == 0 ? 0 : static_cast<int>(random() % 128);
            }
            return t;
        };
        for (int round = 0; round < 20; ++round) {
            ScaleTable t{taps(view.w, f.w), taps(view.h, f.h)};
            // Now and then a row as the one above, to be copied.
            for (std::size_t y = 1; y < t.rows.size(); ++y)
                if (random() % 4 == 0) t.rows[y] = t.rows[y - 1];
            ASSERT_NO_FATAL_FAILURE(expect_passes_match_plain(t, frame, f.w));
        }
    }
}

TEST(SharpScale, ABandOfRowsIsThoseRowsOfTheWholePassAndLeavesTheOthers) {
    // A band starts anywhere: on a row the same as the one above (which must not be copied from
    // the stale row above it), within a run of blended rows, at the first or the last row.
    struct Case {
        Size frame, output;
    };
    const Case cases[] = {{{800, 600}, {800, 600}},
                          {{800, 600}, {2400, 1800}},
                          {{800, 600}, {1920, 1080}},
                          {{13, 9}, {41, 27}},
                          {{9, 7}, {27, 21}}};
    std::mt19937 random(31);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.output.w) + "x" + std::to_string(c.output.h));
        const FrameFit fit = fit_frame(c.frame, c.output);
        const ScaleTable t = scale_table(c.frame, fit);
        const auto frame = noisy_frame(static_cast<std::size_t>(c.frame.w * c.frame.h), 32);
        const auto w = static_cast<std::ptrdiff_t>(t.columns.size());
        const std::size_t h = t.rows.size();
        std::vector<std::uint32_t> whole(static_cast<std::size_t>(w) * h);
        sharp_scale_plain(t, {frame.data(), c.frame.w}, whole.data(), w);
        std::vector<std::pair<std::size_t, std::size_t>> bands = {{0, 1}, {h - 1, h}, {0, h}};
        for (int i = 0; i < 12; ++i) {
            const std::size_t a = random() % h, b = a + 1 + random() % (h - a);
            bands.emplace_back(a, b);
        }
        for (const Pass& pass : passes) {
            for (const auto& [first, end] : bands) {
                SCOPED_TRACE(std::string(pass.name) + " rows " + std::to_string(first) + " to " +
                             std::to_string(end));
                const std::uint32_t stale = 0xA5A5A5A5u;
                std::vector<std::uint32_t> out(whole.size(), stale);
                pass.scale(t, {frame.data(), c.frame.w}, out.data(), w, first, end);
                for (std::size_t y = 0; y < h; ++y)
                    for (std::ptrdiff_t x = 0; x < w; ++x) {
                        const std::size_t i =
                            y * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
                        ASSERT_EQ(out[i], y >= first && y < end ? whole[i] : stale)
                            << x << "," << y;
                    }
            }
        }
    }
}

TEST(SharpScale, TheViewRowsOfChangedFrameRowsComeInRuns) {
    // Rows of a ×2 view (each frame row twice) and of a fractional one whose second row blends
    // frame rows 0 and 1.
    const std::vector<ScaleTap> twice = scale_taps(6, 12, 2, true);
    const std::vector<ScaleTap> blended = {{0, 0, 0},  {0, 1, 64}, {1, 1, 0}, {2, 2, 0},
                                           {2, 3, 32}, {3, 3, 0},  {4, 4, 0}, {5, 5, 0}};
    struct Case {
        const char* what;
        const std::vector<ScaleTap>* rows;
        std::vector<std::uint8_t> changed;
        std::size_t gap, most;
        std::vector<RowRun> want;
    };
    const Case cases[] = {
        {"nothing changed", &twice, {0, 0, 0, 0, 0, 0}, 0, 16, {}},
        {"one frame row: its two view rows", &twice, {0, 0, 1, 0, 0, 0}, 0, 16, {{4, 6}}},
        {"two apart", &twice, {1, 0, 0, 0, 1, 0}, 0, 16, {{0, 2}, {8, 10}}},
        {"... joined across a gap that small", &twice, {1, 0, 0, 0, 1, 0}, 6, 16, {{0, 10}}},
        {"... not across a gap one row larger",
         &twice,
         {1, 0, 0, 0, 1, 0},
         5,
         16,
         {{0, 2}, {8, 10}}},
        {"more runs than allowed: one from the first to the last",
         &twice,
         {1, 0, 1, 0, 1, 0},
         0,
         2,
         {{0, 10}}},
        {"the last row", &twice, {0, 0, 0, 0, 0, 1}, 0, 16, {{10, 12}}},
        {"a blended row shows a change of either frame row",
         &blended,
         {0, 1, 0, 0, 0, 0},
         0,
         16,
         {{1, 3}}},
        {"... and of its first", &blended, {0, 0, 0, 1, 0, 0}, 0, 16, {{4, 6}}},
        {"a row of weight 0 names its second row in vain",
         &blended,
         {0, 0, 0, 0, 0, 1},
         0,
         16,
         {{7, 8}}},
        {"everything", &twice, {1, 1, 1, 1, 1, 1}, 0, 16, {{0, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(changed_rows(*c.rows, c.changed, c.gap, c.most), c.want);
    }
}
