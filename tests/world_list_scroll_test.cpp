// SPDX-License-Identifier: GPL-3.0-or-later
// A world list longer than the panel: the mouse wheel scrolls it a line a notch, from its top
// to where its last world stands on the panel's last whole line, and the held button chooses
// the world a line shows. With no wheel input the list stands as it always has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/start_menu.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
const char* const tiny_grid_text = R"([["air", "dirt"], ["stone", "iron"]])";

HeldInput hold_line(int i) {
    const Rect line = StartMenu::line_rect(static_cast<std::size_t>(i), Game::screen_size);
    return {false, false, false, false, true, line.x + 20, line.y + 30};
}

// A session over `n` stored worlds named "world 01" and on.
Session with_worlds(int n) {
    return Session([n](const TempDir& d) {
        for (int i = 1; i <= n; ++i) {
            const std::string name = (i < 10 ? "world 0" : "world ") + std::to_string(i);
            d.write("worlds/" + name + ".json", tiny_grid_text);
        }
    });
}

// The text drawn on line i of the panel, as the dark pixels of its row.
int dark_on_line(const Canvas& c, int i) {
    const Rect line = StartMenu::line_rect(static_cast<std::size_t>(i), Game::screen_size);
    const Rect seen{line.x, line.y, line.w, std::min(line.h, Game::screen_size.h - line.y)};
    return count_pixels(c, seen, [](const Rgb& p) { return p.r + p.g + p.b < 150; });
}
}  // namespace

TEST(WorldListScroll, TheWheelMovesTheListALineANotchWithinItsEnds) {
    struct Case {
        const char* what;
        int worlds;
        std::vector<int> notches;  // one wheel event each, in order
        std::size_t first_line;    // the world on the top line afterwards
    };
    // Six lines lie wholly in the panel (the sixth ends at y 514, the panel at 550).
    const Case cases[] = {
        {"no wheel", 12, {}, 0},
        {"one notch towards the player", 12, {-1}, 1},
        {"three notches in one event", 12, {-3}, 3},
        {"to the bottom end and past it", 12, {-4, -4, -4}, 6},
        {"down and back up", 12, {-5, 2}, 3},
        {"up at the top end", 12, {1, 3}, 0},
        {"back past the top end", 12, {-2, 5}, 0},
        {"a list that fits the panel", 6, {-1, -3}, 0},
        {"one world past the panel", 7, {-1, -1}, 1},
        {"no worlds", 0, {-1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s = with_worlds(c.worlds);
        s.frame();
        for (int n : c.notches) s.frame({Event::wheel_turn(n)});
        EXPECT_EQ(s.game->start.menu.first_line, c.first_line);
    }
}

TEST(WorldListScroll, AfterScrollingTheHeldButtonChoosesTheWorldALineShows) {
    Session s = with_worlds(12);
    Game& g = *s.game;
    const std::vector<std::string> worlds = g.start.menu.worlds;
    ASSERT_EQ(worlds.size(), 12u);
    s.frame();
    const auto unscrolled = dark_on_line(*s.canvas, 0);
    // Scrolled to the end, the last world is on the sixth line, whole inside the panel, and
    // the lines below it are empty.
    s.frame({Event::wheel_turn(-20)});
    EXPECT_EQ(g.start.menu.first_line, 6u);
    EXPECT_GT(dark_on_line(*s.canvas, 5), 0);
    EXPECT_EQ(dark_on_line(*s.canvas, 6), 0);
    EXPECT_EQ(dark_on_line(*s.canvas, 7), 0);
    s.frame({}, hold_line(5));
    ASSERT_TRUE(g.world.name);
    EXPECT_EQ(*g.world.name, worlds[11]);
    EXPECT_GT(unscrolled, 0);
}

TEST(WorldListScroll, EachLineChoosesItsOwnWorldAtEveryScroll) {
    for (std::size_t first = 0; first <= 6; ++first) {
        for (int line = 0; line < 6; ++line) {
            Session s = with_worlds(12);
            s.frame({Event::wheel_turn(-static_cast<int>(first))});
            const std::string expected = s.game->start.menu.worlds[first + line];
            s.frame({}, hold_line(line));
            ASSERT_TRUE(s.game->world.name) << first << " " << line;
            EXPECT_EQ(*s.game->world.name, expected) << first << " " << line;
        }
    }
}

TEST(WorldListScroll, TheWheelDoesNothingWhileANameIsTypedAndTheListDrawsAsBeforeWithoutIt) {
    Session s = with_worlds(12);
    s.frame({Event::mouse_down(110, 70)});
    s.frame({Event::wheel_turn(-2)});
    EXPECT_EQ(s.game->start.menu.first_line, 0u);

    // A wheel turned to the end and back draws the very screen of no wheel at all.
    Session a = with_worlds(12), b = with_worlds(12);
    a.frame();
    b.frame({Event::wheel_turn(-9)});
    b.frame({Event::wheel_turn(9)});
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; x += 3)
            ASSERT_EQ(pixel(*a.canvas, x, y), pixel(*b.canvas, x, y)) << x << "," << y;
}
