// SPDX-License-Identifier: GPL-3.0-or-later
// Rectangles: containment is half-open, touching is not overlapping, edges move the rectangle,
// and reals truncate toward zero into held pixel coordinates.
#include "draw/rect.h"

#include <gtest/gtest.h>

#include <limits>

#include "printers.h"

TEST(Rect, ContainsIsHalfOpen) {
    const Rect r{10, 20, 5, 4};
    EXPECT_TRUE(r.contains(10, 20));
    EXPECT_TRUE(r.contains(14, 23));
    EXPECT_FALSE(r.contains(15, 20));
    EXPECT_FALSE(r.contains(10, 24));
    EXPECT_FALSE(r.contains(9, 21));
}

TEST(Rect, OverlapNeedsSharedArea) {
    const Rect a{0, 0, 32, 32};
    struct Case {
        Rect b;
        bool overlaps;
    } cases[] = {
        {{31, 31, 10, 10}, true},  {{32, 0, 10, 10}, false},   {{0, 32, 10, 10}, false},
        {{-10, 0, 10, 32}, false}, {{-10, -10, 11, 11}, true}, {{8, 8, 4, 4}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.overlaps(c.b), c.overlaps) << c.b.x << "," << c.b.y;
        EXPECT_EQ(c.b.overlaps(a), c.overlaps);
    }
}

TEST(Rect, SettingAnEdgeKeepsTheSize) {
    Rect r{0, 0, 48, 96};
    r.set_right(100);
    EXPECT_EQ(r, (Rect{52, 0, 48, 96}));
    r.set_bottom(320);
    EXPECT_EQ(r, (Rect{52, 224, 48, 96}));
}

TEST(Rect, ToPixelTruncatesTowardZeroAndHolds) {
    EXPECT_EQ(to_pixel(128.8, 1000), 128);
    EXPECT_EQ(to_pixel(-4.2, 1000), -4);
    EXPECT_EQ(to_pixel(1e300, 1000), 1000);
    EXPECT_EQ(to_pixel(-1e300, 1000), -1000);
    EXPECT_EQ(to_pixel(std::numeric_limits<double>::quiet_NaN(), 1000), 0);
}
