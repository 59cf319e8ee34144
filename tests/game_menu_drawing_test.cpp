// SPDX-License-Identifier: GPL-3.0-or-later
// The game's menu as drawn, read back from SDL's offscreen canvas: the world's frame dimmed
// under the pause panel, the panel and its lit row, the words in each row; the settings screen
// with its lit row and the slider's knob where the volume is; the start screen's panel; and no
// pixel changed by any of it when Esc is not pressed, nor once the menu is left.
#include <gtest/gtest.h>

#include <vector>

#include "core/menu.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
const Event esc = Event::key_down(Key::escape);

bool is_dark(const Rgb& p) {
    return p.r + p.g + p.b < 150;
}
// How many pixels outside `keep` are not `under` dimmed by the menu's layer.
int not_dimmed_outside(const Canvas& c, const std::vector<Rgb>& under, const Rect& keep) {
    int n = 0;
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; x += 3) {
            if (keep.contains(x, y)) continue;
            const Rgb want =
                blend(rgb(Menu::dim), Menu::dim_opacity,
                      under[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)]);
            if (!near(pixel(c, x, y), want, 1)) ++n;
        }
    return n;
}
}  // namespace

TEST(GameMenuDrawing, ThePausePanelOverTheDimmedWorldWithItsLitRow) {
    Session s;
    enter_standing(s, "{}");
    s.frame();
    const auto world = all_pixels(*s.canvas);
    // Keys the menu reads, and the world does not, change nothing while it is closed (Up jumps).
    s.frame({Event::key_down(Key::down), Event::key_down(Key::enter)});
    ASSERT_EQ(all_pixels(*s.canvas), world) << "nothing drawn when the menu is not opened";

    s.frame({esc});
    const MenuLayout l = top_menu(*s.game).layout();
    const Rect panel = l.panel;
    EXPECT_EQ(not_dimmed_outside(*s.canvas, world, panel), 0);
    EXPECT_EQ(pixel(*s.canvas, panel.x + 2, panel.y + 2), rgb(Menu::panel_colour));
    EXPECT_EQ(pixel(*s.canvas, panel.right() - 1, panel.bottom() - 1), rgb(Menu::panel_colour));
    ASSERT_EQ(l.rows.size(), top_menu(*s.game).items.size());
    for (std::size_t i = 0; i < l.rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Rect row = *l.rows[i];
        const Rgb fill = rgb(i == 0 ? Menu::highlight_colour : Menu::panel_colour);
        EXPECT_EQ(pixel(*s.canvas, row.x + 1, row.y + 1), fill);
        EXPECT_EQ(pixel(*s.canvas, row.right() - 1, row.bottom() - 1), fill);
        EXPECT_GT(count_pixels(*s.canvas, row, is_dark), 100) << "the row's words";
    }

    // Down lights the next row; the words of each row stay where they were.
    s.frame({Event::key_down(Key::down)});
    const Rect first = *l.rows[0], second = *l.rows[1];
    EXPECT_EQ(pixel(*s.canvas, first.x + 1, first.y + 1), rgb(Menu::panel_colour));
    EXPECT_EQ(pixel(*s.canvas, second.x + 1, second.y + 1), rgb(Menu::highlight_colour));

    // Resumed, the world's frame is as it was, pixel for pixel.
    s.frame({esc});
    s.frame();
    EXPECT_EQ(all_pixels(*s.canvas), world);
}

TEST(GameMenuDrawing, TheSettingsScreenWithItsLitRowAndTheKnobAtTheVolume) {
    Session s;
    enter_standing(s, "{}");
    s.frame();
    const auto world = all_pixels(*s.canvas);
    s.frame({esc});
    choose(s, MenuId::settings);
    ASSERT_EQ(s.game->top(), ScreenId::settings);
    const Menu& menu = top_menu(*s.game);
    const MenuLayout l = menu.layout();
    const Rect panel = l.panel;
    EXPECT_EQ(not_dimmed_outside(*s.canvas, world, panel), 0);
    EXPECT_EQ(pixel(*s.canvas, panel.x + 2, panel.y + 2), rgb(Menu::panel_colour));
    for (std::size_t i = 0; i < l.rows.size(); ++i) {
        SCOPED_TRACE(i);
        if (!l.rows[i]) continue;  // scrolled out of view
        const Rect row = *l.rows[i];
        const Rgb fill = rgb(i == 0 ? Menu::highlight_colour : Menu::panel_colour);
        EXPECT_EQ(pixel(*s.canvas, row.x + 1, row.y + 1), fill);
        EXPECT_GT(count_pixels(*s.canvas, {row.x, row.y, 300, row.h}, is_dark), 60)
            << "the row's label";
    }
    // The knob is white across the track at the volume, 80 by default.
    const Rect t = menu.track(*menu.rect_of(setting_row("volume")));
    const auto knob_x = [&](int volume) { return t.x + volume * (t.w - 1) / 100; };
    const auto white_column = [&](int x) {
        return count_pixels(*s.canvas, {x, t.y - 10, 1, t.h + 20}, [](const Rgb& p) {
            return p == Rgb{255, 255, 255};
        });
    };
    EXPECT_EQ(white_column(knob_x(80)), t.h + 20);
    EXPECT_EQ(pixel(*s.canvas, t.x + 1, t.y + 1), rgb(Menu::track_colour));
    s.frame({Event::mouse_down(t.x, t.y)}, left_held_at(t.x, t.y));
    s.frame({Event::mouse_up(t.x, t.y)});
    ASSERT_EQ(s.game->settings.volume, 0);
    EXPECT_EQ(white_column(knob_x(0)), t.h + 20);
    EXPECT_EQ(white_column(knob_x(80)), 0);
    EXPECT_EQ(pixel(*s.canvas, t.x + t.w - 2, t.y + 1), rgb(Menu::track_colour));
    // Back on the pause panel, "Settings" is the lit row.
    s.frame({esc});
    const Rect settings = *top_menu(*s.game).rect_of(MenuId::settings);
    EXPECT_EQ(pixel(*s.canvas, settings.x + 1, settings.y + 1), rgb(Menu::highlight_colour));
}

TEST(GameMenuDrawing, TheStartScreensPanelOverTheDimmedList) {
    Session s([](const TempDir& d) { d.write("worlds/alpha.json", tiny_grid_text); });
    s.frame();
    const auto start = all_pixels(*s.canvas);
    s.frame({esc});
    const Menu& menu = top_menu(*s.game);
    EXPECT_EQ(not_dimmed_outside(*s.canvas, start, menu.layout().panel), 0);
    const Rect worlds = *menu.rect_of(MenuId::worlds), settings = *menu.rect_of(MenuId::settings),
               quit = *menu.rect_of(MenuId::quit);
    EXPECT_EQ(pixel(*s.canvas, worlds.x + 1, worlds.y + 1), rgb(Menu::highlight_colour));
    EXPECT_EQ(pixel(*s.canvas, settings.x + 1, settings.y + 1), rgb(Menu::panel_colour));
    EXPECT_EQ(pixel(*s.canvas, quit.x + 1, quit.y + 1), rgb(Menu::panel_colour));
    s.frame({esc});
    EXPECT_EQ(all_pixels(*s.canvas), start) << "closed, the start screen as it was";
}
