// SPDX-License-Identifier: GPL-3.0-or-later
// What the game does with a gamepad's events and held state, with no SDL: the start screen's
// highlight and the name "make world" takes, and the world and crafting screens' presses at the
// cursor. (SdlInput's side, with SDL's virtual gamepads, is game_pad_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/start_highlight.h"
#include "core/world_text.h"
#include "draw/recording_canvas.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
Event pad(PadButton b, int x = 0, int y = 0) {
    return Event::pad_down(b, x, y);
}
Event pad_at(PadButton b, Point p) {
    return Event::pad_down(b, p.x, p.y);
}
HeldInput cursor_at(int x, int y) {
    HeldInput h;
    h.pad_cursor = true;
    h.cursor_x = x;
    h.cursor_y = y;
    return h;
}
bool is_air(const Session& s, int x, int y) {
    return s.game->world.tilemap.map.name(x, y) == "air";
}
}  // namespace

// "make world" with a gamepad takes "world-N" for the first N the menu would let a player type:
// a name listed, or whose files are on disk (either of them, listed or not), is passed over.
TEST(PadWorldName, TheFirstFreeWorldN) {
    struct Case {
        const char* what;
        std::vector<std::string> listed;
        std::vector<std::string> files;  // written under the scratch folder
        std::optional<std::string> name;
        int tries = 100000;
    };
    const Case cases[] = {
        {"no worlds", {}, {}, "world-1"},
        {"others' names", {"forest", "world", "world-", "world-0"}, {}, "world-1"},
        {"the first two taken", {"world-1", "world-2"}, {}, "world-3"},
        {"a gap", {"world-1", "world-3"}, {}, "world-2"},
        {"an inventory left without its grid",
         {"world-1"},
         {"world_items/world-2.json"},
         "world-3"},
        {"a grid not listed yet", {}, {"worlds/world-1.json"}, "world-2"},
        {"none free within the tries", {"world-1", "world-2"}, {}, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const std::string& f : c.files) dir.write(f, "[]");
        PosixFiles files;
        WorldStore store(dir.path(), files, constant(0.5));
        StartMenu menu(c.listed, store);
        EXPECT_EQ(free_world_name(menu, c.tries), c.name);
    }
}

// The first press shows the highlight where it is; later ones move it between the button and the
// last world, and the list scrolls to keep a highlighted world on the panel.
TEST(PadStartHighlight, MovesOverTheButtonAndTheWorldsAndScrollsTheList) {
    TempDir dir;
    PosixFiles files;
    WorldStore store(dir.path(), files, constant(0.5));
    std::vector<std::string> worlds;
    for (int i = 0; i < 20; ++i) worlds.push_back("w" + std::to_string(i));
    StartMenu menu(worlds, store);
    StartHighlight h;
    const Size screen{800, 600};
    const std::size_t shown = StartMenu::lines_in_panel(screen);
    ASSERT_GT(shown, 1u);
    ASSERT_LT(shown, worlds.size());

    h.move(1, menu, screen);
    EXPECT_TRUE(h.shown);
    EXPECT_EQ(h.at, 0u) << "the first press only shows it";
    EXPECT_EQ(h.world(menu), std::nullopt);
    h.move(-1, menu, screen);
    EXPECT_EQ(h.at, 0u) << "nothing above the button";
    h.move(1, menu, screen);
    EXPECT_EQ(h.world(menu), "w0");
    for (std::size_t i = 1; i < shown; ++i) h.move(1, menu, screen);
    EXPECT_EQ(h.world(menu), "w" + std::to_string(shown - 1));
    EXPECT_EQ(menu.first_line, 0u) << "still on the panel";
    h.move(1, menu, screen);
    EXPECT_EQ(menu.first_line, 1u) << "one line on, the list moves by one";
    for (int i = 0; i < 50; ++i) h.move(1, menu, screen);
    EXPECT_EQ(h.world(menu), "w19") << "stops at the last world";
    EXPECT_EQ(menu.first_line, worlds.size() - shown);
    h.move(-(static_cast<int>(worlds.size()) - 2), menu, screen);
    EXPECT_EQ(h.world(menu), "w1");
    EXPECT_EQ(menu.first_line, 1u);
    h.move(-100, menu, screen);
    EXPECT_EQ(h.at, 0u);
    EXPECT_EQ(menu.first_line, 1u) << "the button is always on the screen";

    // Drawn over what it is on, and not at all for a world the wheel scrolled off the panel.
    RecordingCanvas c(screen, [](const Font&, std::string_view) { return 0; });
    const auto outlines = [&] {
        c.clear();
        h.draw(c, menu, screen);
        std::vector<Rect> out;
        for (const DrawCall& call : c.calls())
            if (call.kind == DrawCall::Kind::outline) out.push_back(call.rect);
        return out;
    };
    const Rect b = menu.make_button;
    const Rect ring{b.x - 3, b.y - 3, b.w + 6, b.h + 6};
    EXPECT_EQ(outlines(), std::vector<Rect>{ring});
    h.move(2, menu, screen);  // w1, on the panel's top line
    EXPECT_EQ(outlines(), std::vector<Rect>{StartMenu::line_rect(0, screen)});
    menu.first_line = 2;  // the wheel turned away from it
    EXPECT_TRUE(outlines().empty());
    menu.first_line = 0;
    h.move(1, menu, screen);  // w2
    EXPECT_EQ(outlines(), std::vector<Rect>{StartMenu::line_rect(2, screen)});
    menu.first_line = 3;  // w2 above the panel's top
    EXPECT_TRUE(outlines().empty());
    menu.first_line = 0;
    h.move(static_cast<int>(shown), menu, screen);  // the d-pad scrolls the list to it
    EXPECT_EQ(outlines(), std::vector<Rect>{StartMenu::line_rect(shown - 1, screen)});
    menu.first_line = 0;  // below the panel's last line
    EXPECT_TRUE(outlines().empty());
    h.shown = false;
    EXPECT_TRUE(outlines().empty());
}

// On the start screen: the d-pad moves the highlight, A enters the world under it (a world that
// cannot be read is told as a click on it tells it), and on "make world" A makes "world-N" and
// enters it. Nothing of it while a name is being typed.
TEST(PadStartScreen, AChoosesWhatIsHighlighted) {
    {
        Session s([](const TempDir& d) {
            d.write("worlds/alpha.json", grid_to_json(flat_world()));
            d.write("worlds/broken.json", "not a world");
        });
        s.frame({pad(PadButton::dpad_down), pad(PadButton::dpad_down), pad(PadButton::dpad_down)});
        ASSERT_EQ(s.game->start.highlight.world(s.game->start.menu), "broken");
        testing::internal::CaptureStderr();
        s.frame({pad(PadButton::a)});
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(s.game->showing(ScreenId::start));
        EXPECT_NE(s.game->start.menu.notice.find("\"broken\""), std::string::npos)
            << s.game->start.menu.notice;
        s.frame({pad(PadButton::dpad_up), pad(PadButton::a)});
        EXPECT_EQ(s.game->world.name, "alpha");
        EXPECT_TRUE(s.game->start.menu.notice.empty()) << "a new choice clears the notice";
        EXPECT_EQ(s.game->sounds, std::vector{Sound::menu_choice});
    }
    {
        // A gamepad alone: A shows the highlight on "make world", A again makes a world.
        Session s([](const TempDir& d) { d.write("world_items/world-1.json", "{}"); });
        s.frame({pad(PadButton::a)});
        EXPECT_TRUE(s.game->showing(ScreenId::start));
        s.frame({pad(PadButton::a)});
        EXPECT_EQ(s.game->world.name, "world-2") << "world-1's inventory is on disk";
        EXPECT_TRUE(std::filesystem::is_regular_file(s.root / "worlds/world-2.json"));
        EXPECT_EQ(s.game->sounds, std::vector{Sound::menu_choice});
    }
    {
        // Typing a name: the d-pad and A are not the menu's.
        Session s;
        s.frame({Event::mouse_down(110, 70)});
        ASSERT_TRUE(s.game->start.menu.makeing_world);
        s.frame({pad(PadButton::a), pad(PadButton::a), pad(PadButton::dpad_down)});
        EXPECT_TRUE(s.game->showing(ScreenId::start));
        EXPECT_FALSE(s.game->start.highlight.shown);
        EXPECT_TRUE(s.game->start.menu.world_make_name.empty());
    }
}

// A world that cannot be made is told in the notice, and nothing is entered.
TEST(PadStartScreen, AWorldThatCannotBeMadeIsTold) {
    FaultyFiles failing;
    failing.fail(FaultyFiles::Step::rename);
    Session s(failing);
    s.frame({pad(PadButton::a)});
    testing::internal::CaptureStderr();
    s.frame({pad(PadButton::a)});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.game->showing(ScreenId::start));
    EXPECT_FALSE(s.game->world.name);
    EXPECT_EQ(s.game->start.menu.notice,
              "Cannot make \"world-1\": " + FaultyFiles::reason(FaultyFiles::Step::rename));
    EXPECT_NE(err.find("world-1"), std::string::npos) << err;
}

// On the world screen the triggers act at the cursor: the right one only mines (held, as the
// left button held does), the left one and X only place; over the bar either selects a slot.
TEST(PadWorldScreen, TriggersMineAndPlaceAtTheCursor) {
    Session s;
    enter_standing(s, R"({"dirt": 2, "stone": 1})");
    Game& g = *s.game;
    const Point grass = cell_point(7, 10), sky = cell_point(7, 8);

    s.frame({pad_at(PadButton::left_trigger, grass)});
    EXPECT_FALSE(g.world_screen.mining) << "the left trigger does not mine";
    s.frame({pad_at(PadButton::right_trigger, sky)});
    EXPECT_FALSE(g.world_screen.mining);
    s.frame({pad_at(PadButton::right_trigger, grass)});
    ASSERT_TRUE(g.world_screen.mining);
    EXPECT_EQ(g.world_screen.mine_pos.x, 7);
    EXPECT_EQ(g.world_screen.mine_pos.y, 10);
    s.frame({Event::pad_up(PadButton::right_trigger)});
    EXPECT_FALSE(g.world_screen.mining) << "let go, it stops";
    s.frame({pad_at(PadButton::right_trigger, grass)});
    for (int i = 0; i < 600 && !is_air(s, 7, 10); ++i) s.frame();
    EXPECT_TRUE(is_air(s, 7, 10));
    s.frame({Event::pad_up(PadButton::right_trigger)});

    // Nothing selected: nothing placed. The left trigger over slot 0 selects the dirt.
    s.frame({pad_at(PadButton::x, sky)});
    EXPECT_TRUE(is_air(s, 7, 8));
    s.frame({pad(PadButton::left_trigger, 20 + 32, 510 + 32)});
    EXPECT_EQ(g.world.hotbar.selected_item, "dirt");
    EXPECT_FALSE(g.world_screen.mining);
    s.frame({pad_at(PadButton::right_trigger, sky)});
    EXPECT_TRUE(is_air(s, 7, 8)) << "the right trigger does not place";
    s.frame({pad_at(PadButton::x, sky)});
    EXPECT_EQ(g.world.tilemap.map.name(7, 8), "dirt");
    s.frame({pad_at(PadButton::left_trigger, cell_point(7, 10))});
    EXPECT_EQ(g.world.tilemap.map.name(7, 10), "dirt");
    EXPECT_EQ(g.world.hotbar.items.get("dirt"), 1) << "two placed of three (one mined)";
    EXPECT_EQ(g.sounds, std::vector{Sound::place});
}

// LB and RB step through the slots, wrapping; Y opens crafting, where A makes the recipe under
// the cursor and Y closes it; Start, B and Back do nothing yet.
TEST(PadWorldScreen, ShouldersStepThroughSlotsAndYAndAMakeARecipe) {
    Session s;
    enter_standing(s, R"({"raw_wood": 2, "dirt": 1, "stone": 1})");
    Game& g = *s.game;
    s.frame({pad(PadButton::left_shoulder)});
    EXPECT_EQ(g.world.hotbar.selected_item, "stone") << "back from nothing: the last";
    s.frame({pad(PadButton::right_shoulder), pad(PadButton::right_shoulder)});
    EXPECT_EQ(g.world.hotbar.selected_item, "dirt");

    for (PadButton b : {PadButton::start, PadButton::b, PadButton::back}) s.frame({pad(b)});
    EXPECT_TRUE(g.running);
    EXPECT_FALSE(g.showing(ScreenId::crafting));

    s.frame({pad(PadButton::y)});
    ASSERT_TRUE(g.showing(ScreenId::crafting));
    const Rect wood = g.crafting.menu.result_square(0);
    s.frame({pad(PadButton::a, wood.x - 5, wood.y)});
    EXPECT_EQ(g.world.hotbar.items.get("wood"), 0) << "beside the picture: nothing";
    s.frame({pad(PadButton::a, wood.x + 10, wood.y + 10)});
    EXPECT_EQ(g.world.hotbar.items.get("wood"), 3);
    EXPECT_EQ(g.world.hotbar.items.get("raw_wood"), 1);
    EXPECT_EQ(g.sounds, std::vector{Sound::craft});
    s.frame({pad(PadButton::y)});
    EXPECT_FALSE(g.showing(ScreenId::crafting));
    // A on the world screen crafts nothing (it jumps, through what is held).
    s.frame({pad(PadButton::a, wood.x + 10, wood.y + 10)});
    EXPECT_EQ(g.world.hotbar.items.get("raw_wood"), 1);
}

// The cursor is drawn last, centred on its point, on the world and crafting screens while the
// gamepad was used last, and not at all otherwise.
TEST(PadWorldScreen, TheCursorIsDrawnOnlyWhileTheGamepadIsInUse) {
    Session s;
    enter_standing(s);
    const Image& cursor = assets().images.pad_cursor_image;
    const auto cursor_calls = [&] { return s.recording().images_of(cursor); };
    s.frame({}, {});
    EXPECT_TRUE(cursor_calls().empty());
    HeldInput moved = cursor_at(300, 200);
    moved.pad_cursor = false;  // a position kept, the mouse in use
    s.frame({}, moved);
    EXPECT_TRUE(cursor_calls().empty());

    for (const bool crafting : {false, true}) {
        SCOPED_TRACE(crafting ? "crafting" : "world");
        if (crafting) s.frame({pad(PadButton::y)});
        s.frame({}, cursor_at(300, 200));
        const auto calls = cursor_calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].rect.x, 300 - cursor.width() / 2);
        EXPECT_EQ(calls[0].rect.y, 200 - cursor.height() / 2);
        EXPECT_EQ(s.recording().calls().back(), calls[0]) << "over everything";
    }
}

// A's press, and a press of the d-pad's sides, count on the world screen even when let go before
// the frame began: A jumps once, in whichever of the standing body's two frames it comes, and a
// side takes one step.
TEST(PadWorldScreen, ATapOfAOrTheDpadIsNotLost) {
    for (int phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phase);
        Session s;
        enter_standing(s);
        Game& g = *s.game;
        s.frames(10 + phase);
        const int y0 = g.world.player.rect.y;
        s.frame({pad(PadButton::a)});
        s.frame();
        EXPECT_LT(g.world.player.rect.y, y0) << "jumped";
        int jumps = 0;
        for (int i = 0; i < 120; ++i) {
            s.frame();
            for (Sound c : g.sounds) jumps += c == Sound::jump;
        }
        EXPECT_EQ(jumps, 0) << "once";
        const int x0 = g.world.player.rect.x;
        s.frame({pad(PadButton::dpad_right)});
        s.frame();
        EXPECT_GT(g.world.player.rect.x, x0);
        const int x1 = g.world.player.rect.x;
        s.frames(5);
        EXPECT_EQ(g.world.player.rect.x, x1) << "one step only";
    }
}

// With mining progress shown, the outline of the cell a press would act on follows the gamepad's
// cursor while it shows, and the pointer otherwise.
TEST(PadWorldScreen, TheCellOutlineFollowsTheCursorWhileItShows) {
    Session s;
    enter_standing(s);
    s.game->settings.show_mining_progress = true;
    const auto outlined = [&](const HeldInput& held) {
        s.frame({}, held);
        std::vector<Rect> out;
        for (const DrawCall& c : s.recording().calls())
            if (c.kind == DrawCall::Kind::outline && c.thickness == 2) out.push_back(c.rect);
        return out;
    };
    const Point grass = cell_point(7, 10), other = cell_point(12, 11);
    const Rect grass_square{grass.x - 16, grass.y - 16, 32, 32};
    const Rect other_square{other.x - 16, other.y - 16, 32, 32};
    HeldInput held = cursor_at(grass.x, grass.y);
    held.mouse_x = other.x;
    held.mouse_y = other.y;
    EXPECT_EQ(outlined(held), std::vector<Rect>{grass_square});
    held.pad_cursor = false;
    EXPECT_EQ(outlined(held), std::vector<Rect>{other_square});
}
