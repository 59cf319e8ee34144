// SPDX-License-Identifier: GPL-3.0-or-later
// The controls on each screen: what a key's actions do, the bar by number and by wheel, and taps
// (a press and its release both between two frames) acting once.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/world_text.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
// A key press standing for `actions`, typing `text`, as SdlInput gives it for a key the game
// tells apart by its actions alone (the letters, the digits, Space).
Event press(ActionSet actions, std::string text = {}) {
    Event e = Event::key_down(Key::other, std::move(text));
    e.actions = actions;
    return e;
}

// A click: the press and its release in one frame, the button not held when the frame begins.
std::vector<Event> tap_at(int x, int y, int button = 1) {
    return {Event::mouse_down(x, y, button), Event::mouse_up(x, y, button)};
}

int count_of(const std::vector<Sound>& sounds, Sound s) {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), s));
}

// An inventory of `n` distinct items, "i0", "i1", ..., as an items file gives it.
std::string numbered_items(int n) {
    std::string out = "{";
    for (int i = 0; i < n; ++i) out += (i ? ", \"i" : "\"i") + std::to_string(i) + "\": 1";
    return out + "}";
}

Session with_worlds() {
    return Session([](const TempDir& d) {
        for (const char* name : {"aaa", "bbb"}) {
            d.write(std::string("worlds/") + name + ".json", grid_to_json(flat_world()));
            d.write(std::string("world_items/") + name + ".json", "{}");
        }
    });
}
}  // namespace

TEST(Taps, AClickBetweenFramesOnAWorldsLineEntersItOnce) {
    for (const std::size_t line : {0u, 1u}) {
        Session s = with_worlds();
        const std::string world = s.game->start.menu.worlds.at(line);
        // The pointer has moved off the list since, and the button is up.
        HeldInput after;
        after.mouse_x = 5;
        after.mouse_y = 5;
        const Rect at = StartMenu::line_rect(line, Game::screen_size);
        s.frame(tap_at(at.x + 50, at.y + 30), after);
        EXPECT_EQ(s.game->world.name, world);
        EXPECT_EQ(count_of(s.game->sounds, Sound::menu_choice), 1);
        s.frame({}, after);
        EXPECT_EQ(count_of(s.game->sounds, Sound::menu_choice), 0);
    }
}

TEST(Taps, OnlyALeftClickOnALineChoosesIt) {
    const struct {
        const char* what;
        std::vector<Event> events;
    } cases[] = {
        {"a right click", tap_at(100, 200, 3)},
        {"a middle click", tap_at(100, 200, 2)},
        {"a click between lines", tap_at(100, 166)},
        {"a release alone", {Event::mouse_up(100, 200)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s = with_worlds();
        s.frame(c.events);
        EXPECT_TRUE(s.game->showing(ScreenId::start));
        EXPECT_FALSE(s.game->world.name);
    }
}

TEST(Taps, AClickOnMakeWorldOpensTheNameOnce) {
    Session s = with_worlds();
    s.frame(tap_at(110, 70));
    EXPECT_TRUE(s.game->start.menu.makeing_world);
    EXPECT_EQ(count_of(s.game->sounds, Sound::menu_choice), 1);
    // A second click there, and one on where a line was, change nothing more.
    s.frame(tap_at(110, 70));
    s.frame(tap_at(100, 200));
    EXPECT_EQ(count_of(s.game->sounds, Sound::menu_choice), 0);
    EXPECT_TRUE(s.game->showing(ScreenId::start));
}

TEST(Taps, AClickOnAWorldThatCannotBeEnteredIsToldOnceAClick) {
    Session s([](const TempDir& d) { d.write("worlds/bad.json", "not json"); });
    s.frame(tap_at(100, 120));
    EXPECT_TRUE(s.game->showing(ScreenId::start));
    ASSERT_FALSE(s.game->start.menu.notice.empty());
    // The next click tries again (and fails again); frames without one try nothing.
    const std::string told = s.game->start.menu.notice;
    s.game->start.menu.notice.clear();
    s.frames(3);
    EXPECT_EQ(s.game->start.menu.notice, "");
    s.frame(tap_at(100, 120));
    EXPECT_EQ(s.game->start.menu.notice, told);
}

TEST(Taps, AJumpPressedForAFrameOrLessJumpsOnce) {
    // At rest the body settles onto the ground every other frame: a press in either of two
    // frames jumps, whether let go before the frame began (a tap) or held through it.
    for (const int wait : {0, 1}) {
        for (const bool held_too : {false, true}) {
            SCOPED_TRACE(std::string(held_too ? "held through the frame" : "a tap") + " after " +
                         std::to_string(wait) + " frames");
            Session s;
            enter_standing(s);
            s.frames(wait);
            const int y = s.game->world.player.rect.y;
            HeldInput held;
            held.up = held_too;
            s.frame({press({Action::jump})}, held);
            int jumps = count_of(s.game->sounds, Sound::jump);
            int top = s.game->world.player.rect.y;
            for (int i = 0; i < 120; ++i) {
                s.frame();
                jumps += count_of(s.game->sounds, Sound::jump);
                top = std::min(top, s.game->world.player.rect.y);
            }
            EXPECT_EQ(jumps, 1);
            EXPECT_LT(top, y - 64);  // a whole jump's height
            EXPECT_EQ(s.game->world.player.rect.y, y);
        }
    }
}

TEST(Taps, HoldingJumpStillJumpsAgainAndAgain) {
    Session s;
    enter_standing(s);
    HeldInput up;
    up.up = true;
    int jumps = 0;
    for (int i = 0; i < 200; ++i) {
        s.frame(i == 0 ? std::vector<Event>{press({Action::jump})} : std::vector<Event>{}, up);
        jumps += count_of(s.game->sounds, Sound::jump);
    }
    EXPECT_GE(jumps, 4);
}

TEST(Taps, AWalkingKeyTappedBetweenFramesTakesOneStep) {
    const struct {
        Action action;
        int dx;
    } cases[] = {{Action::walk_left, -4}, {Action::walk_right, 4}};
    for (const auto& c : cases) {
        Session s;
        enter_standing(s);
        const int x = s.game->world.player.rect.x;
        s.frame({press({c.action})});
        s.frames(10);
        EXPECT_EQ(s.game->world.player.rect.x, x + c.dx);
    }
}

TEST(Taps, ASlotAndAPlacingClickActOnceAndAMiningClickMinesNothing) {
    Session s;
    enter_standing(s, R"({"stone": 1, "dirt": 2})");
    const Point slot{20 + 70 + 32, 510 + 32};
    s.frame(tap_at(slot.x, slot.y));
    EXPECT_EQ(s.game->world.hotbar.selected_item, "dirt");
    // Placing: one block, one count.
    const Point air = cell_point(8, 9);
    s.frame(tap_at(air.x, air.y));
    EXPECT_EQ(s.game->world.tilemap.map.name(8, 9), "dirt");
    EXPECT_EQ(s.game->world.hotbar.items.get("dirt"), 1);
    EXPECT_EQ(count_of(s.game->sounds, Sound::place), 1);
    s.frames(5);
    EXPECT_EQ(s.game->world.hotbar.items.get("dirt"), 1);
    // Mining needs the button held over the tile's frames: a click's release stops it.
    const TileGrid before = s.game->world.tilemap.map;
    const Point grass = cell_point(8, 10);
    s.frame(tap_at(grass.x, grass.y));
    s.frames(200);
    EXPECT_FALSE(s.game->world_screen.mining);
    EXPECT_EQ(s.game->world.tilemap.map, before);
}

TEST(BarByNumber, KeysOneToNineSelectTheirSlotWhenTheBarHasIt) {
    for (const int size : {0, 1, 5, 9}) {
        for (int slot = 0; slot < 9; ++slot) {
            SCOPED_TRACE("bar of " + std::to_string(size) + ", key " + std::to_string(slot + 1));
            Session s;
            enter_standing(s, numbered_items(size));
            s.frame({press({slot_action(slot)}, std::to_string(slot + 1))});
            if (slot < size)
                EXPECT_EQ(s.game->world.hotbar.selected_item, "i" + std::to_string(slot));
            else
                EXPECT_FALSE(s.game->world.hotbar.selected_item);
        }
    }
}

TEST(BarByNumber, TheWheelOverTheWorldStepsRoundTheBar) {
    const struct {
        int size;
        std::vector<int> notches;  // one frame each
        std::optional<std::string> selected;
    } cases[] = {
        {0, {-1}, std::nullopt},
        {0, {1}, std::nullopt},
        {1, {-1}, "i0"},
        {1, {-1, -1, 1}, "i0"},
        // Towards the player: the next slot, from none the first; away: the previous, from
        // none the last.
        {5, {-1}, "i0"},
        {5, {1}, "i4"},
        {5, {-1, -1, -1}, "i2"},
        {5, {1, 1}, "i3"},
        {5, {-1, 1}, "i4"},   // back past the first
        {5, {-5, -1}, "i0"},  // five notches at once, then on past the last
        {9, {1, -1, -1}, "i1"},
        {9, {-9, -9}, "i8"},  // nine at once: round the bar to where it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("bar of " + std::to_string(c.size));
        Session s;
        enter_standing(s, numbered_items(c.size));
        for (const int n : c.notches) s.frame({Event::wheel_turn(n)});
        EXPECT_EQ(s.game->world.hotbar.selected_item, c.selected);
    }
}

TEST(BarByNumber, NextAndPreviousSlotKeysStepAsTheWheelDoes) {
    Session s;
    enter_standing(s, numbered_items(5));
    s.frame({press({Action::previous_slot})});
    EXPECT_EQ(s.game->world.hotbar.selected_item, "i4");
    s.frame({press({Action::next_slot}), press({Action::next_slot})});
    EXPECT_EQ(s.game->world.hotbar.selected_item, "i1");
}

TEST(KeyActions, AKeyOnTwoActionsDoesBoth) {
    Session s;
    enter_standing(s, numbered_items(3));
    s.frame({press({Action::jump, Action::slot_2, Action::mute})});
    int jumps = count_of(s.game->sounds, Sound::jump);
    s.frame();
    jumps += count_of(s.game->sounds, Sound::jump);
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(s.game->world.hotbar.selected_item, "i1");
    EXPECT_TRUE(s.game->settings.muted);
    // Crafting and mute together: the screen opens and the sound comes back.
    s.frame({press({Action::crafting, Action::mute})});
    EXPECT_TRUE(s.game->showing(ScreenId::crafting));
    EXPECT_FALSE(s.game->settings.muted);
}

TEST(KeyActions, ScreensFollowTheActionsNotTheKeys) {
    // E and M rebound away do nothing; the keys they went to do it, on both screens.
    Session s;
    enter_standing(s);
    Event e = Event::key_down(Key::e, "e"), m = Event::key_down(Key::m, "m");
    e.actions = m.actions = {};
    s.frame({e, m});
    EXPECT_FALSE(s.game->showing(ScreenId::crafting));
    EXPECT_FALSE(s.game->settings.muted);
    s.frame({press({Action::crafting}, "c")});
    EXPECT_TRUE(s.game->showing(ScreenId::crafting));
    s.frame({press({Action::mute}, "n"), e});
    EXPECT_TRUE(s.game->settings.muted);
    EXPECT_TRUE(s.game->showing(ScreenId::crafting));
    s.frame({press({Action::crafting}, "c")});
    EXPECT_FALSE(s.game->showing(ScreenId::crafting));
    // On the crafting screen the bar is not shown: its keys and the wheel select nothing.
    s.frame({press({Action::crafting})});
    s.frame({press({Action::slot_1}), Event::wheel_turn(-1)});
    EXPECT_FALSE(s.game->world.hotbar.selected_item);
}

// A key bound to mine mines the tile under the pointer while it is held, and one bound to place
// places the selected block there, as the mouse's buttons do (none has such a key by default).
TEST(KeyActions, AKeyOfMineMinesUnderThePointerWhileHeldAndOneOfPlacePlacesThere) {
    Session s;
    enter_standing(s, R"({"dirt": 2})");
    const Point grass = cell_point(9, 10), air = cell_point(7, 9);
    HeldInput over_grass;
    over_grass.mouse_x = grass.x;
    over_grass.mouse_y = grass.y;
    over_grass.mine = true;
    s.frame({press({Action::mine}, "q")}, over_grass);
    ASSERT_TRUE(s.game->world_screen.mining);
    EXPECT_EQ(s.game->world_screen.mine_pos.x, 9);
    EXPECT_EQ(s.game->world_screen.mine_pos.y, 10);
    for (int i = 0; i < 100 && s.game->world.tilemap.map.name(9, 10) == "grass"; ++i)
        s.frame({}, over_grass);
    EXPECT_EQ(s.game->world.tilemap.map.name(9, 10), "air");
    // Let go before the tile's time: the mining ends, as the mouse's release would end it.
    const Point next = cell_point(10, 10);
    HeldInput over_next = over_grass;
    over_next.mouse_x = next.x;
    s.frame({press({Action::mine}, "q")}, over_next);
    ASSERT_TRUE(s.game->world_screen.mining);
    s.frames(5, over_next);
    over_next.mine = false;
    s.frame({}, over_next);
    EXPECT_FALSE(s.game->world_screen.mining);
    s.frames(100, over_next);
    EXPECT_EQ(s.game->world.tilemap.map.name(10, 10), "grass");
    // Place: the selected dirt into the air under the pointer.
    s.frame({press_slot(0)});
    HeldInput over_air;
    over_air.mouse_x = air.x;
    over_air.mouse_y = air.y;
    s.frame({press({Action::place}, "r")}, over_air);
    EXPECT_EQ(s.game->world.tilemap.map.name(7, 9), "dirt");
}

// Far from column 0, with the pointer over the bars round the frame (where a fullscreen window
// shows them), a key of mine acts on the cell under the pointer left of the frame, on the column
// just past the frame's right edge, and on nothing further right: the window, which holds only
// the cells near the camera, answers as the block from the grid's corner did.
TEST(KeyActions, AKeyOfMineWithThePointerOverTheBarsActsWhereItAlwaysDid) {
    Session s;
    enter_standing(s);
    Game& g = *s.game;
    g.world.player.rect.x = 100 * 32;
    s.frames(3);
    const int cam_x = g.world_screen.cam_x, cam_y = g.world_screen.cam_y;
    ASSERT_EQ(cam_x, 2800);
    ASSERT_EQ(g.world.tilemap.see_tiles.first_col(), 87);
    ASSERT_EQ(g.world.tilemap.see_tiles.end_col(), 113);
    struct Case {
        int mouse_x;
        bool mines;
        int col;
    } cases[] = {
        {-300, true, 78},   // (2800 - 300) / 32, left of the window
        {-2800, true, 0},   // the grid's first column
        {-2801, false, 0},  // left of the grid
        {810, true, 112},   // the column just past the right edge, in the window
        {840, false, 0},    // beyond it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouse_x);
        HeldInput over;
        over.mouse_x = c.mouse_x;
        over.mouse_y = 10 * 32 + 16 - cam_y;  // the grass row
        over.mine = true;
        s.frame({press({Action::mine}, "q")}, over);
        EXPECT_EQ(g.world_screen.mining, c.mines);
        if (c.mines) {
            EXPECT_EQ(g.world_screen.mine_pos.x, c.col);
            EXPECT_EQ(g.world_screen.mine_pos.y, 10);
        }
        s.frame({Event::mouse_up(0, 0, 1)});
        ASSERT_FALSE(g.world_screen.mining);
        ASSERT_EQ(g.world_screen.cam_x, cam_x) << "the player stays where it stands";
    }
}

TEST(KeyActions, OnTheStartScreenEveryKeyTypesAndNoActionFires) {
    Session s = with_worlds();
    // On the list: nothing but the list (a slot key, walking, muting and crafting do nothing).
    s.frame({press({Action::slot_1}, "1"), press({Action::mute}, "m"),
             press({Action::crafting}, "e"), press({Action::walk_left}, "a")});
    EXPECT_TRUE(s.game->showing(ScreenId::start));
    EXPECT_FALSE(s.game->settings.muted);
    // Typing: "w", "a", "1" and a space go into the name.
    s.frame(tap_at(110, 70));
    s.frame({press({Action::jump}, "w"), press({Action::walk_left}, "a"),
             press({Action::slot_1}, "1"), press({Action::jump}, " "), press({Action::mute}, "m"),
             press({Action::crafting}, "e")});
    EXPECT_EQ(s.game->start.menu.world_make_name, "wa1 me");
    EXPECT_FALSE(s.game->settings.muted);
    EXPECT_TRUE(s.game->showing(ScreenId::start));
}
