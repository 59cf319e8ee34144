// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A rectangle of whole pixels. It contains a point when x <= px < right and y <= py < bottom;
// two rectangles overlap only when they share area (touching edges do not overlap). Setting an
// edge moves the rectangle and keeps its size.
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    constexpr int left() const { return x; }
    constexpr int top() const { return y; }
    constexpr int right() const { return x + w; }
    constexpr int bottom() const { return y + h; }

    constexpr void set_left(int v) { x = v; }
    constexpr void set_top(int v) { y = v; }
    constexpr void set_right(int v) { x = v - w; }
    constexpr void set_bottom(int v) { y = v - h; }

    constexpr bool contains(int px, int py) const {
        return x <= px && px < right() && y <= py && py < bottom();
    }
    constexpr bool overlaps(const Rect& o) const {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Truncates a real toward zero into a whole pixel coordinate, held inside [-limit, limit] so
// that a value far outside the world can never overflow the int it is stored in.
int to_pixel(double v, int limit);
