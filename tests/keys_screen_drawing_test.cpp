// SPDX-License-Identifier: GPL-3.0-or-later
// The keys screen as drawn, read back from SDL's offscreen canvas: each row shown with its words
// (the action's name, its keys), the lit row lit, the scroll bar's thumb where the list is
// turned, the line under the list while a key is awaited, and a row's keys drawn anew when bound.
#include <gtest/gtest.h>

#include "core/keys_screen.h"
#include "core/settings_screen.h"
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
Event centre_of(const Rect& r) {
    return Event::mouse_down(r.x + r.w / 2, r.y + r.h / 2);
}
void open_keys(Session& s) {
    enter_standing(s, "{}");
    s.frame({esc, Event::key_down(Key::down), Event::key_down(Key::enter)});
    std::size_t keys_row = 0;
    while (SettingsScreen::rows_shown[keys_row] != SettingsScreen::Row::keys) ++keys_row;
    s.frame({centre_of(SettingsScreen::row_rect(keys_row))});
    ASSERT_TRUE(s.game->settings_screen.in_keys);
}
// The parts of row r: its name, its keys.
Rect name_part(const Rect& r) {
    return {r.x, r.y, KeysScreen::keys_x - 10 - r.x, r.h};
}
Rect keys_part(const Rect& r) {
    return {KeysScreen::keys_x, r.y, r.right() - KeysScreen::keys_x, r.h};
}
}  // namespace

TEST(KeysScreenDrawing, EachRowWithItsWordsTheLitRowAndTheBar) {
    Session s;
    open_keys(s);
    const KeysScreen& keys = s.game->settings_screen.keys;
    const Rect panel = KeysScreen::panel;
    EXPECT_EQ(pixel(*s.canvas, panel.x + 2, panel.y + 2), rgb(KeysScreen::panel_colour));
    EXPECT_GT(dark_in(*s.canvas, {panel.x, panel.y, 200, 50}), 60) << "the title";
    for (std::size_t i = 0; i < KeysScreen::row_count; ++i) {
        const auto r = keys.row_rect(i);
        if (!r) continue;
        SCOPED_TRACE(i);
        const Rgb fill = rgb(i == 0 ? KeysScreen::highlight_colour : KeysScreen::panel_colour);
        EXPECT_EQ(pixel(*s.canvas, r->x + 1, r->y + 1), fill);
        EXPECT_EQ(pixel(*s.canvas, r->right() - 1, r->bottom() - 1), fill);
        EXPECT_GT(dark_in(*s.canvas, name_part(*r)), 60) << "the name";
        if (i >= action_count) continue;
        // Next and previous slot have no key by default: "No key".
        EXPECT_GT(dark_in(*s.canvas, keys_part(*r)), 60) << "the keys";
    }
    // Seven actions, then Reset and Back: the eighth is out of view.
    EXPECT_TRUE(keys.row_rect(KeysScreen::rows_visible - 1));
    EXPECT_FALSE(keys.row_rect(KeysScreen::rows_visible));
    EXPECT_EQ(dark_in(*s.canvas, KeysScreen::line_rect), 0) << "no line until a choice";

    // The thumb at the top of the bar, at the bottom once the list is turned to its end.
    const Rect bar = KeysScreen::bar;
    const Rgb thumb = rgb(KeysScreen::thumb_colour), track = rgb(KeysScreen::bar_colour);
    EXPECT_EQ(pixel(*s.canvas, bar.x + 2, bar.y + 1), thumb);
    EXPECT_EQ(pixel(*s.canvas, bar.x + 2, bar.bottom() - 2), track);
    s.frame({Event::wheel_turn(-100)});
    EXPECT_EQ(pixel(*s.canvas, bar.x + 2, bar.y + 1), track);
    EXPECT_EQ(pixel(*s.canvas, bar.x + 2, bar.bottom() - 2), thumb);
    // The last action's row is in view now, its name drawn, the lit row out of view.
    const auto last = keys.row_rect(action_count - 1);
    ASSERT_TRUE(last);
    EXPECT_GT(dark_in(*s.canvas, name_part(*last)), 60);
    for (std::size_t i = 0; i < action_count; ++i) {
        if (const auto r = keys.row_rect(i)) {
            EXPECT_EQ(pixel(*s.canvas, r->x + 1, r->y + 1), rgb(KeysScreen::panel_colour)) << i;
        }
    }
}

TEST(KeysScreenDrawing, TheWaitingLineAndTheKeysDrawnAnewWhenBound) {
    Session s;
    open_keys(s);
    const KeysScreen& keys = s.game->settings_screen.keys;
    const Rect jump = *keys.row_rect(static_cast<std::size_t>(Action::jump));
    const int up_w_space = dark_in(*s.canvas, keys_part(jump));
    s.frame({Event::key_down(Key::down), Event::key_down(Key::down), Event::key_down(Key::enter)});
    ASSERT_EQ(keys.waiting(), Action::jump);
    EXPECT_EQ(pixel(*s.canvas, jump.x + 1, jump.y + 1), rgb(KeysScreen::highlight_colour));
    const int waiting_line = dark_in(*s.canvas, KeysScreen::line_rect);
    EXPECT_GT(waiting_line, 100) << "Press a key for Jump (Esc cancels)";
    // The line stays within its place: the rows below it are as they were.
    const Rect reset = *keys.row_rect(KeysScreen::reset_row);
    EXPECT_EQ(pixel(*s.canvas, reset.x + 1, reset.y + 1), rgb(KeysScreen::panel_colour));

    Event j = Event::key_down(Key::other, "j");
    j.key_name = "J";
    s.frame({j});
    ASSERT_EQ(s.game->settings.keys, (Settings::Bindings{{"jump", {"J"}}}));
    const int just_j = dark_in(*s.canvas, keys_part(jump));
    EXPECT_GT(just_j, 20);
    EXPECT_LT(just_j * 3, up_w_space) << "\"J\" in place of \"Up, W, Space\"";
    EXPECT_EQ(dark_in(*s.canvas, KeysScreen::line_rect), 0) << "J is no other action's";

    // A key another action has: the line says so.
    s.frame({Event::key_down(Key::down), Event::key_down(Key::enter)});
    Event a = Event::key_down(Key::other, "a");
    a.key_name = "A";
    s.frame({a});
    ASSERT_EQ(s.game->settings_screen.keys.line(), "Also used by Walk left");
    EXPECT_GT(dark_in(*s.canvas, KeysScreen::line_rect), 60);
}

TEST(KeysScreenDrawing, TheSettingsScreenAsItWasOnceTheKeysScreenIsLeft) {
    Session s;
    enter_standing(s, "{}");
    s.frame({esc, Event::key_down(Key::down), Event::key_down(Key::enter)});
    s.frame();
    std::vector<Rgb> before;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2) before.push_back(pixel(*s.canvas, x, y));
    std::size_t keys_row = 0;
    while (SettingsScreen::rows_shown[keys_row] != SettingsScreen::Row::keys) ++keys_row;
    s.frame({centre_of(SettingsScreen::row_rect(keys_row))});
    s.frame({esc});
    // Back with Keys lit: light the first row again as it was.
    s.frame(std::vector<Event>(keys_row, Event::key_down(Key::up)));
    std::vector<Rgb> after;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2) after.push_back(pixel(*s.canvas, x, y));
    EXPECT_EQ(after, before);
}
