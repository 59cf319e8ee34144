// SPDX-License-Identifier: GPL-3.0-or-later
// The keys screen as drawn, read back from SDL's offscreen canvas: each row shown with its words
// (the action's name, its keys, its buttons), the lit row lit, the scroll bar's thumb where the
// list is turned, the line under the list while a key is awaited, and a row's keys and buttons
// drawn anew when bound.
#include <gtest/gtest.h>

#include "core/menu.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
const Event esc = Event::key_down(Key::escape);
bool is_dark(const Rgb& p) {
    return p.r + p.g + p.b < 150;
}
int dark_in(const Canvas& c, const Rect& r) {
    return count_pixels(c, r, is_dark);
}
void open_keys(Session& s) {
    enter_standing(s, "{}");
    s.frame({esc});
    choose(s, MenuId::settings);
    choose(s, MenuId::keys);
    ASSERT_EQ(s.game->top(), ScreenId::keys);
}
// The parts of row r: its name, its keys, its buttons.
constexpr int keys_x = list_panel.panel.x + list_panel.value_x;
constexpr int buttons_x = list_panel.panel.x + list_panel.second_x;
Rect name_part(const Rect& r) {
    return {r.x, r.y, keys_x - 10 - r.x, r.h};
}
Rect keys_part(const Rect& r) {
    return {keys_x, r.y, buttons_x - 10 - keys_x, r.h};
}
Rect buttons_part(const Rect& r) {
    return {buttons_x, r.y, r.right() - buttons_x, r.h};
}
}  // namespace

TEST(KeysScreenDrawing, EachRowWithItsWordsTheLitRowAndTheBar) {
    Session s;
    open_keys(s);
    const Menu& menu = top_menu(*s.game);
    const MenuLayout l = menu.layout();
    EXPECT_EQ(pixel(*s.canvas, l.panel.x + 2, l.panel.y + 2), rgb(Menu::panel_colour));
    EXPECT_GT(dark_in(*s.canvas, {l.panel.x, l.panel.y, 200, 50}), 60) << "the title";
    for (std::size_t i = 0; i < l.rows.size(); ++i) {
        const auto& r = l.rows[i];
        if (!r) continue;
        SCOPED_TRACE(i);
        const Rgb fill = rgb(i == 0 ? Menu::highlight_colour : Menu::panel_colour);
        EXPECT_EQ(pixel(*s.canvas, r->x + 1, r->y + 1), fill);
        EXPECT_EQ(pixel(*s.canvas, r->right() - 1, r->bottom() - 1), fill);
        EXPECT_GT(dark_in(*s.canvas, name_part(*r)), 60) << "the name";
        if (menu.items[i].kind != ItemKind::capture) continue;
        // Next and previous slot have no key by default ("No key"), mute no button.
        EXPECT_GT(dark_in(*s.canvas, keys_part(*r)), 60) << "the keys";
        EXPECT_GT(dark_in(*s.canvas, buttons_part(*r)), 10) << "the buttons";
    }
    // Seven actions, then Reset and Back: the eighth is out of view.
    EXPECT_TRUE(l.rows[l.shown - 1]);
    EXPECT_FALSE(l.rows[l.shown]);
    ASSERT_TRUE(l.band);
    EXPECT_EQ(dark_in(*s.canvas, *l.band), 0) << "no line until a choice";

    // The thumb at the top of the bar, at the bottom once the list is turned to its end.
    ASSERT_TRUE(l.bar);
    const Rect bar = *l.bar;
    const Rgb thumb = rgb(Menu::thumb_colour), track = rgb(Menu::bar_colour);
    EXPECT_EQ(pixel(*s.canvas, bar.x + 2, bar.y + 1), thumb);
    EXPECT_EQ(pixel(*s.canvas, bar.x + 2, bar.bottom() - 2), track);
    s.frame({Event::wheel_turn(-100)});
    EXPECT_EQ(pixel(*s.canvas, bar.x + 2, bar.y + 1), track);
    EXPECT_EQ(pixel(*s.canvas, bar.x + 2, bar.bottom() - 2), thumb);
    // The last action's row is in view now, its name drawn, the lit row out of view.
    const auto last = menu.rect_of(bind_item(static_cast<Action>(action_count - 1)));
    ASSERT_TRUE(last);
    EXPECT_GT(dark_in(*s.canvas, name_part(*last)), 60);
    for (std::size_t i = 0; i < action_count; ++i) {
        if (const auto r = menu.layout().rows[i]) {
            EXPECT_EQ(pixel(*s.canvas, r->x + 1, r->y + 1), rgb(Menu::panel_colour)) << i;
        }
    }
}

TEST(KeysScreenDrawing, TheWaitingLineAndTheKeysAndButtonsDrawnAnewWhenBound) {
    Session s;
    open_keys(s);
    const Menu& menu = top_menu(*s.game);
    const Rect jump = *menu.rect_of(bind_item(Action::jump));
    const Rect band = *menu.layout().band;
    const int up_w_space = dark_in(*s.canvas, keys_part(jump));
    s.frame(keys_to_choose(*s.game, bind_item(Action::jump)));
    const int button_a = dark_in(*s.canvas, buttons_part(jump));  // on the lit row
    ASSERT_EQ(s.game->keys_screen.waiting(), Action::jump);
    EXPECT_EQ(pixel(*s.canvas, jump.x + 1, jump.y + 1), rgb(Menu::highlight_colour));
    const int waiting_line = dark_in(*s.canvas, band);
    EXPECT_GT(waiting_line, 100) << "Press a key or a button for Jump (Esc or Start cancels)";
    // The line stays within its place: the rows below it are as they were.
    const Rect reset = *menu.rect_of(MenuId::reset_keys);
    EXPECT_EQ(pixel(*s.canvas, reset.x + 1, reset.y + 1), rgb(Menu::panel_colour));

    Event j = Event::key_down(Key::other, "j");
    j.key_name = "J";
    s.frame({j});
    ASSERT_EQ(s.game->settings.keys, (Settings::Bindings{{"jump", {"J"}}}));
    const int just_j = dark_in(*s.canvas, keys_part(jump));
    EXPECT_GT(just_j, 20);
    EXPECT_LT(just_j * 3, up_w_space) << "\"J\" in place of \"Up, W, Space\"";
    EXPECT_EQ(dark_in(*s.canvas, buttons_part(jump)), button_a) << "the buttons as they were";
    EXPECT_EQ(dark_in(*s.canvas, band), 0) << "J is no other action's";

    // A button: "D-pad left" in place of "A", and the line says it walks left too.
    s.frame({Event::key_down(Key::enter), Event::pad_down(PadButton::dpad_left)});
    ASSERT_EQ(s.game->settings.pad, (Settings::Bindings{{"jump", {"dpleft"}}}));
    EXPECT_GT(dark_in(*s.canvas, buttons_part(jump)), 2 * button_a);
    EXPECT_EQ(dark_in(*s.canvas, keys_part(jump)), just_j);
    ASSERT_EQ(s.game->keys_screen.line(), "Also used by Walk left");
    EXPECT_GT(dark_in(*s.canvas, band), 60);
}

TEST(KeysScreenDrawing, TheSettingsScreenAsItWasOnceTheKeysScreenIsLeft) {
    Session s;
    enter_standing(s, "{}");
    s.frame({esc});
    choose(s, MenuId::settings);
    s.frame();
    const auto before = all_pixels(*s.canvas);
    choose(s, MenuId::keys);
    s.frame({esc});
    // Back with Keys lit: light the first row again as it was.
    s.frame(keys_to(*s.game, setting_row("volume")));
    EXPECT_EQ(all_pixels(*s.canvas), before);
}
