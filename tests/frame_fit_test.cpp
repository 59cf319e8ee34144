// SPDX-License-Identifier: GPL-3.0-or-later
// Where the frame lands in a window of any size, and which frame pixel a pointer is over.
#include "draw/frame_fit.h"

#include <gtest/gtest.h>

#include "printers.h"

namespace {
constexpr Size frame{800, 600};
}

TEST(FrameFit, TheLargestFrameOfItsShapeCentredWithItsScales) {
    struct Case {
        Size output;
        Rect view;
        int upscale;
        bool whole;
    };
    const Case cases[] = {
        {{800, 600}, {0, 0, 800, 600}, 1, true},
        {{2400, 1800}, {0, 0, 2400, 1800}, 3, true},
        {{1920, 1080}, {240, 0, 1440, 1080}, 2, false},
        {{3840, 2160}, {480, 0, 2880, 2160}, 4, false},
        {{1600, 1300}, {0, 50, 1600, 1200}, 2, true},  // bars above and below
        {{1366, 768}, {171, 0, 1024, 768}, 2, false},  // an odd margin: the extra pixel right
        {{400, 300}, {0, 0, 400, 300}, 1, false},      // below the frame's size: linear down
        {{801, 601}, {0, 0, 801, 600}, 2, false},
        {{0, 600}, {0, 0, 0, 0}, 1, true},
    };
    for (const Case& c : cases) {
        const FrameFit fit = fit_frame(frame, c.output);
        EXPECT_EQ(fit.view, c.view) << c.output.w << "x" << c.output.h;
        EXPECT_EQ(fit.upscale, c.upscale) << c.output.w << "x" << c.output.h;
        EXPECT_EQ(fit.whole, c.whole) << c.output.w << "x" << c.output.h;
    }
}

TEST(FrameFit, EveryPixelOfTheViewMapsBackToTheFramePixelDrawnThere) {
    // Window points and drawable pixels alike, and a drawable of twice the points (a Wayland
    // output at scale 2).
    struct Case {
        Size window, output;
    };
    const Case cases[] = {{{800, 600}, {800, 600}},     {{2400, 1800}, {2400, 1800}},
                          {{1920, 1080}, {1920, 1080}}, {{1366, 768}, {1366, 768}},
                          {{400, 300}, {400, 300}},     {{960, 540}, {1920, 1080}}};
    for (const Case& c : cases) {
        const FrameFit fit = fit_frame(frame, c.output);
        const int per_point = c.output.w / c.window.w;
        for (int px = 0; px < c.window.w; ++px) {
            const FramePoint p = frame_point(frame, c.window, c.output, px, c.window.h / 2);
            // The drawable pixel at the point's centre, and the frame pixel it shows.
            const double centre = (px + 0.5) * per_point;
            const bool in_view = centre >= fit.view.x && centre < fit.view.right();
            ASSERT_EQ(p.inside, in_view) << c.window.w << "x" << c.window.h << " x " << px;
            if (!in_view) {
                EXPECT_TRUE(p.x < 0 || p.x >= frame.w);
                continue;
            }
            const int want = static_cast<int>((centre - fit.view.x) * frame.w / fit.view.w);
            ASSERT_EQ(p.x, want) << c.window.w << "x" << c.window.h << " x " << px;
        }
    }
    // At the frame's own size a point is its pixel; at ×3 the three pixels of a frame pixel.
    for (int x : {0, 1, 399, 799}) {
        EXPECT_EQ(frame_point(frame, frame, frame, x, x % 600).x, x);
        EXPECT_EQ(frame_point(frame, frame, frame, x, x % 600).y, x % 600);
        for (int d : {0, 1, 2}) {
            const FramePoint p = frame_point(frame, {2400, 1800}, {2400, 1800}, 3 * x + d, 3);
            EXPECT_EQ(p.x, x);
            EXPECT_EQ(p.y, 1);
        }
    }
}

TEST(FrameFit, PointsInTheBarsAndFarOutsideLieOffTheFrame) {
    const Size screen{1920, 1080};
    for (int x : {0, 239, 1680, 1919, -5000, 1 << 30}) {
        const FramePoint p = frame_point(frame, screen, screen, x, 500);
        EXPECT_FALSE(p.inside) << x;
        EXPECT_TRUE(p.x < 0 || p.x >= frame.w) << x;
    }
    EXPECT_TRUE(frame_point(frame, screen, screen, 240, 0).inside);
    EXPECT_TRUE(frame_point(frame, screen, screen, 1679, 1079).inside);
    EXPECT_FALSE(frame_point(frame, screen, screen, 1000, -1).inside);
    EXPECT_FALSE(frame_point(frame, screen, screen, 1000, 1080).inside);
    // No window yet: nothing is on the frame.
    EXPECT_FALSE(frame_point(frame, {0, 0}, {0, 0}, 10, 10).inside);
}

TEST(FrameFit, AWindowSizeIsClampedToTheDisplayAndTheSmallestWindow) {
    const Size smallest{400, 300}, usable{1920, 1050};
    EXPECT_EQ(clamp_window_size({1000, 700}, smallest, usable).w, 1000);
    EXPECT_EQ(clamp_window_size({1000, 700}, smallest, usable).h, 700);
    EXPECT_EQ(clamp_window_size({5000, 4000}, smallest, usable).w, 1920);
    EXPECT_EQ(clamp_window_size({5000, 4000}, smallest, usable).h, 1050);
    EXPECT_EQ(clamp_window_size({10, 1}, smallest, usable).w, 400);
    EXPECT_EQ(clamp_window_size({10, 1}, smallest, usable).h, 300);
    // A display smaller than the smallest window: the smallest window.
    EXPECT_EQ(clamp_window_size({900, 900}, smallest, {320, 240}).w, 400);
    EXPECT_EQ(clamp_window_size({900, 900}, smallest, {320, 240}).h, 300);
}
