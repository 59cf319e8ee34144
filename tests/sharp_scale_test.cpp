// SPDX-License-Identifier: GPL-3.0-or-later
// The frame laid into its view in one pass: whole scales as squares of the frame's pixels, and
// fractional ones as the frame scaled up by a whole number and then filtered down, without the
// upscaled picture ever being made.
#include "draw/sharp_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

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
