// SPDX-License-Identifier: GPL-3.0-or-later
// The gamepad's marks as drawn, read back from SDL's offscreen canvas: the cursor's cross on the
// world and crafting screens, the start screen's highlight, and neither of them on a screen of
// the keyboard and mouse.
#include <gtest/gtest.h>

#include <vector>

#include "core/world_text.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
constexpr Rgb white{255, 255, 255};
constexpr Rgb black{0, 0, 0};

HeldInput cursor_at(int x, int y) {
    HeldInput h;
    h.pad_cursor = true;
    h.cursor_x = x;
    h.cursor_y = y;
    return h;
}

// Every pixel of the canvas.
std::vector<Rgb> pixels_of(const Canvas& c) {
    std::vector<Rgb> out;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) out.push_back(pixel(c, x, y));
    return out;
}

// The pixels that differ between two frames, within `area` and outside it.
struct Differences {
    int inside = 0, outside = 0;
};
Differences differences(const std::vector<Rgb>& a, const std::vector<Rgb>& b, const Rect& area) {
    Differences d;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (a[static_cast<std::size_t>(y * 800 + x)] !=
                b[static_cast<std::size_t>(y * 800 + x)])
                ++(area.contains(x, y) ? d.inside : d.outside);
    return d;
}
}  // namespace

// The cross: white arms through its point, black edges, nothing beyond its 15 × 15 square; the
// frame around it as it is without the cursor, on the world screen and on the crafting screen.
TEST(PadCursorDrawing, AWhiteCrossOutlinedInBlackOnItsPoint) {
    Session s;
    enter_standing(s);
    for (const bool crafting : {false, true}) {
        SCOPED_TRACE(crafting ? "crafting" : "world");
        if (crafting) s.frame({Event::pad_down(PadButton::y)});
        s.frame();
        const auto without = pixels_of(*s.canvas);
        s.frame({}, cursor_at(300, 200));
        const auto with = pixels_of(*s.canvas);
        const Differences d = differences(without, with, {293, 193, 15, 15});
        EXPECT_EQ(d.outside, 0);
        EXPECT_GT(d.inside, 20);
        EXPECT_EQ(pixel(*s.canvas, 300, 200), white);
        EXPECT_EQ(pixel(*s.canvas, 294, 200), white);
        EXPECT_EQ(pixel(*s.canvas, 300, 206), white);
        EXPECT_EQ(pixel(*s.canvas, 293, 200), black);
        EXPECT_EQ(pixel(*s.canvas, 307, 200), black);
        EXPECT_EQ(pixel(*s.canvas, 300, 193), black);
        EXPECT_EQ(pixel(*s.canvas, 300, 199 - 6), black);
        EXPECT_EQ(pixel(*s.canvas, 301, 201), black);
        // Between the arms the frame shows through.
        EXPECT_EQ(pixel(*s.canvas, 295, 195), without[195 * 800 + 295]);
        // At the frame's corner the cross is cut, never moved.
        s.frame({}, cursor_at(0, 599));
        EXPECT_EQ(pixel(*s.canvas, 0, 599), white);
        EXPECT_EQ(pixel(*s.canvas, 7, 599), black);
    }
}

// The highlight: a white ring round the button, clear of it, or along a world's line, and the
// screen otherwise as without it; none until the gamepad is used.
TEST(PadHighlightDrawing, AWhiteRingRoundTheButtonOrAWorldsLine) {
    Session s([](const TempDir& d) {
        d.write("worlds/alpha.json", grid_to_json(flat_world()));
        d.write("worlds/beta.json", grid_to_json(flat_world()));
    });
    s.frame();
    const auto plain = pixels_of(*s.canvas);
    const Rect button = s.game->start.menu.make_button;
    EXPECT_EQ(pixel(*s.canvas, button.x - 1, button.y - 1), panel) << "no highlight unused";

    s.frame({Event::pad_down(PadButton::dpad_down)});
    const Rect ring{button.x - 3, button.y - 3, button.w + 6, button.h + 6};
    Differences d = differences(plain, pixels_of(*s.canvas), ring);
    EXPECT_EQ(d.outside, 0);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{ring.x, ring.y},
                                                               {ring.right() - 1, ring.y + 10},
                                                               {ring.x + 2, ring.bottom() - 3},
                                                               {button.x - 1, button.y - 1}})
        EXPECT_EQ(pixel(*s.canvas, x, y), white) << x << "," << y;
    EXPECT_EQ(pixel(*s.canvas, button.x + button.w - 1, button.y), rgb(Color{100, 100, 100}))
        << "the button itself untouched";

    s.frame({Event::pad_down(PadButton::dpad_down), Event::pad_down(PadButton::dpad_down)});
    const Rect line = StartMenu::line_rect(1, {800, 600});
    d = differences(plain, pixels_of(*s.canvas), line);
    EXPECT_EQ(d.outside, 0) << "the second world's line alone";
    EXPECT_EQ(pixel(*s.canvas, line.x, line.y), white);
    EXPECT_EQ(pixel(*s.canvas, line.right() - 3, line.bottom() - 1), white);
    EXPECT_EQ(pixel(*s.canvas, line.right() - 4, line.bottom() - 4), panel);
}
