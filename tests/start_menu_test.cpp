// SPDX-License-Identifier: GPL-3.0-or-later
// The start menu: typing a new world's name and what Return does with it, choosing a stored
// world with the held left button, and the start screen in the game (the screen as drawn:
// start_menu_drawing_test.cpp).
#include "core/start_menu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/world_info.h"
#include "core/world_text.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
Event key(const char* text) {
    return Event::key_down(Key::other, text);
}
const Event press_button = Event::mouse_down(110, 70);
const Event enter = Event::key_down(Key::enter);
const Event backspace = Event::key_down(Key::backspace);

// Stored worlds: "forest" (both files), "a" (from worlds/a.json.json) and an items file alone
// for "lonely", which is therefore not listed.
void store_worlds(const TempDir& d) {
    d.write("worlds/forest.json", tiny_grid_text);
    d.write("world_items/forest.json", "{}");
    d.write("worlds/a.json.json", tiny_grid_text);
    d.write("world_items/a.json.json", R"({"dirt": 1})");
    d.write("world_items/lonely.json", R"({"iron": 2})");
}

}  // namespace

TEST(StartMenuTyping, ReturnMakesAWorldOnlyFromANewPrintableNameOfThreeCharacters) {
    struct Case {
        const char* what;
        std::vector<Event> events;  // after the button was pressed
        std::string name;           // the name afterwards
        bool made;                  // whether the last Return made the world
    };
    const Case cases[] = {
        {"two characters", {key("a"), key("b"), enter}, "ab", false},
        {"three characters", {key("a"), key("b"), key("c"), enter}, "abc", true},
        {"one key typing three", {key("xyz"), enter}, "xyz", true},
        {"a stored world's name", {key("forest"), enter}, "forest", false},
        {"case counts", {key("Forest"), enter}, "Forest", true},
        {"files of the name on disk though not listed", {key("a.json"), enter}, "a.json", false},
        // Listed as "b" next time, such a world could never be entered again.
        {"a name holding .json", {key("b.json"), enter}, "b.json", false},
        {"a name holding .json within it", {key("x.jsony"), enter}, "x.jsony", false},
        {"a dot without json", {key("b.jso"), enter}, "b.jso", true},
        {"an items file alone on disk", {key("lonely"), enter}, "lonely", false},
        {"a slash", {key("ab/c"), enter}, "ab/c", false},
        {"a backslash", {key("ab\\c"), enter}, "ab\\c", false},
        {"two characters of two bytes each",
         {key("\xC3\xA9"), key("\xC3\xA9"), enter},
         "\xC3\xA9\xC3\xA9",
         false},
        {"three of them",
         {key("\xC3\xA9\xC3\xA9\xC3\xA9"), enter},
         "\xC3\xA9\xC3\xA9\xC3\xA9",
         true},
        {"backspace on an empty name", {backspace, backspace, key("abc"), enter}, "abc", true},
        {"backspace takes the last character", {key("abcd"), backspace, enter}, "abc", true},
        {"backspace takes a whole code point", {key("ab\xC3\xA9"), backspace, enter}, "ab", false},
        {"keys without text",
         {key("abc"), Event::key_down(Key::other), Event::key_down(Key::left),
          Event::key_down(Key::left_ctrl), Event::key_down(Key::up), enter},
         "abc",
         true},
        {"text that is not printable",
         {key("ab"), key("\t"), key("c\n"), key("\xC2\xA0"), enter},
         "ab",
         false},
        {"E types an e", {key("tr"), Event::key_down(Key::e, "e"), enter}, "tre", true},
        {"a space counts", {key("a b"), enter}, "a b", true},
        {"mouse presses type nothing",
         {key("ab"), Event::mouse_down(110, 70), Event::mouse_down(100, 120), enter},
         "ab",
         false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        store_worlds(dir);
        PosixFiles files;
        WorldStore store(dir.path(), files, constant(0.5));
        StartMenu menu(store.get_world_names(), store);
        auto before = snapshot(dir.path());
        EXPECT_FALSE(menu.handle_event(press_button)) << c.what;
        ASSERT_TRUE(menu.makeing_world) << c.what;
        bool made = false;
        testing::internal::CaptureStderr();
        for (const Event& e : c.events) made = menu.handle_event(e);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(menu.world_make_name, c.name) << c.what;
        EXPECT_EQ(made, c.made) << c.what;
        EXPECT_TRUE(menu.makeing_world) << c.what;
        auto after = snapshot(dir.path());
        if (c.made) {
            EXPECT_EQ(dir.read("world_items/" + c.name + ".json"), "{}") << c.what;
            std::string error;
            EXPECT_TRUE(parse_grid(dir.read("worlds/" + c.name + ".json"), error))
                << c.what << ": " << error;
            // The new world's info: a classic world, the player at the spawn.
            std::string refused;
            const auto info =
                parse_info(dir.read("world_info/" + c.name + ".json"), error, refused);
            ASSERT_TRUE(info) << c.what << ": " << error;
            EXPECT_EQ(info->kind, "classic") << c.what;
            EXPECT_FALSE(info->place) << c.what;
            after.erase("worlds/" + c.name + ".json");
            after.erase("world_items/" + c.name + ".json");
            after.erase("world_info/" + c.name + ".json");
            after.erase("world_info");
        }
        EXPECT_EQ(after, before) << c.what << ": other files changed";
        // The list is not refreshed during the run.
        std::vector<std::string> listed = menu.worlds;
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, (std::vector<std::string>{"a", "forest"})) << c.what;
    }
}

TEST(StartMenuTyping, KeysDoNothingUntilTheButtonIsPressed) {
    TempDir dir;
    PosixFiles files;
    WorldStore store(dir.path(), files, constant(0.5));
    StartMenu menu({}, store);
    for (const Event& e :
         {key("abc"), enter, Event::key_down(Key::e, "e"), Event::mouse_down(99, 70),
          Event::mouse_down(250, 70), Event::mouse_down(110, 90), Event::mouse_up(110, 70)})
        EXPECT_FALSE(menu.handle_event(e));
    EXPECT_FALSE(menu.makeing_world);
    EXPECT_EQ(menu.world_make_name, "");
    EXPECT_TRUE(snapshot(dir.path()).empty());
    // Any button on it switches, and there is no way back.
    EXPECT_FALSE(menu.handle_event(Event::mouse_down(249, 89, 3)));
    EXPECT_TRUE(menu.makeing_world);
    menu.handle_event(Event::mouse_down(110, 70));
    EXPECT_TRUE(menu.makeing_world);
}

TEST(StartMenuChoosing, TheHeldLeftButtonOverALineChoosesItsWorld) {
    TempDir dir;
    PosixFiles files;
    WorldStore store(dir.path(), files, constant(0.5));
    StartMenu menu({"one", "two", "three"}, store);
    auto canvas = make_canvas();
    struct Case {
        bool left;
        int x, y;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {true, 50, 100, "one"},          {true, 749, 163, "one"},
        {true, 400, 170, "two"},         {true, 60, 300, "three"},
        {true, 49, 120, std::nullopt},   {true, 750, 120, std::nullopt},
        {true, 400, 99, std::nullopt},   {true, 400, 165, std::nullopt},  // between lines 0 and 1
        {true, 400, 310, std::nullopt},                                   // below the last line
        {false, 400, 120, std::nullopt},  // a right button held does not count
    };
    for (const Case& c : cases) {
        HeldInput held;
        held.mouse_left = c.left;
        held.mouse_x = c.x;
        held.mouse_y = c.y;
        EXPECT_EQ(menu.update(*canvas, {800, 600}, assets().font, held), c.chosen)
            << c.x << "," << c.y;
    }
    // Nothing is chosen while a name is being typed.
    menu.handle_event(press_button);
    HeldInput held = left_held_at(100, 120);
    EXPECT_FALSE(menu.update(*canvas, {800, 600}, assets().font, held));
}

// ---- The start screen in the game -----------------------------------------------------------

TEST(StartScreen, ANewNamesWorldIsMadeAndEntered) {
    Session s;
    s.frame({press_button});
    s.frame({key("n"), key("e"), key("w")});
    ASSERT_TRUE(s.game->start_menu.in_start_menu);
    s.frame({enter});
    EXPECT_FALSE(s.game->start_menu.in_start_menu);
    EXPECT_EQ(s.game->in_world_name, "new");
    EXPECT_EQ(s.dir.read("world_items/new.json"), "{}");
    EXPECT_EQ(s.game->tilemap.map, generate(constant(0.5)));
    // That frame still drew the start screen (the typing view) once more (the pixels:
    // start_menu_drawing_test.cpp).
    auto top = top_call_at(s.recording(), 60, 60);
    ASSERT_TRUE(top);
    EXPECT_EQ(rgb(top->colour), panel) << describe(*top);
    s.frame();
    top = top_call_at(s.recording(), 60, 60);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->kind, DrawCall::Kind::fill) << describe(*top);
    EXPECT_EQ(rgb(top->colour), sky);
}

TEST(StartScreen, APressBegunOutsideALineThenHeldOverItChoosesTheWorld) {
    Session s(store_worlds);
    const auto& worlds = s.game->start_menu.worlds;
    const int line =
        static_cast<int>(std::find(worlds.begin(), worlds.end(), "forest") - worlds.begin());
    ASSERT_LT(line, static_cast<int>(worlds.size()));
    HeldInput held = left_held_at(10, 10);
    s.frame({Event::mouse_down(10, 10)}, held);
    s.frames(3, held);
    ASSERT_TRUE(s.game->start_menu.in_start_menu);
    held.mouse_x = 400;
    held.mouse_y = 130 + 70 * line;
    s.frame({}, held);
    EXPECT_FALSE(s.game->start_menu.in_start_menu);
    EXPECT_EQ(s.game->in_world_name, "forest");
    EXPECT_EQ(s.game->tilemap.map, grid_of({{"air", "dirt"}, {"stone", "iron"}}));
}

TEST(StartScreen, TheRightButtonHeldOverALineChoosesNothing) {
    Session s(store_worlds);
    HeldInput held;  // mouse_left stays false: only the right button is down
    held.mouse_x = 400;
    held.mouse_y = 130;
    s.frame({Event::mouse_down(400, 130, 3)}, held);
    s.frames(5, held);
    s.frame({Event::mouse_up(400, 130, 3)}, held);
    EXPECT_TRUE(s.game->start_menu.in_start_menu);
    EXPECT_FALSE(s.game->in_world_name);
}

TEST(StartScreen, EOnTheStartScreenTypesAnEAndOpensNothing) {
    Session s;
    s.frame({Event::key_down(Key::e, "e")});
    EXPECT_FALSE(s.game->craft_menu.is_open);
    EXPECT_EQ(s.game->start_menu.world_make_name, "");
    s.frame({press_button, Event::key_down(Key::e, "e"), Event::key_down(Key::e, "e")});
    s.frame({Event::key_down(Key::e, "e")});
    EXPECT_FALSE(s.game->craft_menu.is_open);
    EXPECT_TRUE(s.game->start_menu.in_start_menu);
    EXPECT_EQ(s.game->start_menu.world_make_name, "eee");
    s.frame({enter});
    ASSERT_EQ(s.game->in_world_name, "eee");
    EXPECT_FALSE(s.game->craft_menu.is_open);
}
