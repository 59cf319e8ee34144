// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own menus: the screens and the moves between them; Esc pausing a world exactly; the
// settings screen changing each setting at once; Save and return to the worlds (one save, the
// world let go, the list shown anew; a failed save keeps the world and says why); Save and
// quit; Esc cancelling a typed name and opening the start screen's panel. Items are reached by
// their ids. (The menu model itself: menu_test.cpp.)
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/menu.h"
#include "core/world_text.h"
#include "shell/game.h"
#include "stderr_of.h"
#include "support.h"

using namespace qt_test;

namespace {
Event key(Key k) {
    return Event::key_down(k);
}
const Event esc = Event::key_down(Key::escape);
const ItemId volume = setting_row("volume");

// What of the world a pause must leave as it is.
struct Frozen {
    Rect player;
    int sx;
    double sy;
    bool on_ground;
    bool flip;
    std::string state;
    bool mining;
    int mine_timer;
    int autosave_frames;
    bool unsaved;
    int cam_x, cam_y;
    TileGrid map;
    std::string items;
    bool operator==(const Frozen&) const = default;
};
Frozen frozen(const Game& g) {
    return {g.world.player.rect,       g.world.player.sx,
            g.world.player.sy,         g.world.player.on_ground,
            g.world.player.flip_image, g.world.player.state,
            g.world_screen.mining,     g.world_screen.mine_timer,
            g.autosave_frames(),       g.unsaved_changes(),
            g.world_screen.cam_x,      g.world_screen.cam_y,
            g.world.tilemap.map,       items_to_json(g.world.hotbar.items)};
}
}  // namespace

TEST(GameMenu, TheScreensMoveAsTheirItemsSay) {
    // Each case: in a world or on the start screen, the menus opened by choosing `path` after
    // Esc, the item `lit` lit by the keys, then `then`: what is on top after it, and lit there.
    struct Case {
        const char* what;
        bool in_world;
        std::vector<ItemId> path;
        std::optional<ItemId> lit;
        std::vector<Event> then;
        ScreenId top;
        std::optional<ItemId> lit_after;
        bool running = true;
    };
    Event p = Event::key_down(Key::other, "p");
    p.actions = {Action::menu};
    const Case cases[] = {
        {"Esc in a world opens the pause panel", true, {}, {}, {}, ScreenId::pause, MenuId::resume},
        {"Esc on the start screen opens its panel",
         false,
         {},
         {},
         {},
         ScreenId::start_panel,
         MenuId::worlds},
        {"Worlds on the start screen's panel",
         false,
         {},
         MenuId::worlds,
         {key(Key::enter)},
         ScreenId::worlds,
         MenuId::new_world},
        {"Esc again resumes", true, {}, MenuId::return_to_worlds, {esc}, ScreenId::world, {}},
        {"Resume", true, {}, MenuId::resume, {key(Key::enter)}, ScreenId::world, {}},
        {"Settings", true, {}, MenuId::settings, {key(Key::enter)}, ScreenId::settings, volume},
        {"Save and return to the worlds",
         true,
         {},
         MenuId::return_to_worlds,
         {key(Key::enter)},
         ScreenId::start,
         {}},
        {"Save and quit",
         true,
         {},
         MenuId::save_and_quit,
         {key(Key::enter)},
         ScreenId::world,
         {},
         false},
        {"down", true, {}, MenuId::resume, {key(Key::down)}, ScreenId::pause, MenuId::settings},
        {"down stops at the last",
         true,
         {},
         MenuId::save_and_quit,
         {key(Key::down)},
         ScreenId::pause,
         MenuId::save_and_quit},
        {"up",
         true,
         {},
         MenuId::save_and_quit,
         {key(Key::up)},
         ScreenId::pause,
         MenuId::return_to_worlds},
        {"up stops at the first",
         true,
         {},
         MenuId::resume,
         {key(Key::up)},
         ScreenId::pause,
         MenuId::resume},
        {"Left and Right do nothing on the panel",
         true,
         {},
         MenuId::settings,
         {key(Key::left), key(Key::right)},
         ScreenId::pause,
         MenuId::settings},
        {"the menu's key goes back", true, {}, MenuId::return_to_worlds, {p}, ScreenId::world, {}},
        {"back from the settings lights Settings",
         true,
         {MenuId::settings},
         {},
         {esc},
         ScreenId::pause,
         MenuId::settings},
        {"the start panel's Settings",
         false,
         {},
         MenuId::settings,
         {key(Key::enter)},
         ScreenId::settings,
         volume},
        {"the start panel's Quit",
         false,
         {},
         MenuId::quit,
         {key(Key::enter)},
         ScreenId::start,
         {},
         false},
        {"Esc closes the start panel", false, {}, MenuId::quit, {esc}, ScreenId::start, {}},
        {"back from the start's settings",
         false,
         {MenuId::settings},
         {},
         {esc},
         ScreenId::start_panel,
         MenuId::settings},
        {"the start panel ends at Quit",
         false,
         {},
         MenuId::quit,
         {key(Key::down)},
         ScreenId::start_panel,
         MenuId::quit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        if (c.in_world) enter_standing(s, "{}");
        s.frame({esc});
        for (const ItemId& id : c.path) choose(s, id);
        if (c.lit) {
            s.frame(keys_to(*s.game, *c.lit));
            ASSERT_EQ(lit_item(*s.game), *c.lit);
        }
        s.frame(c.then);
        EXPECT_EQ(s.game->top(), c.top);
        if (c.lit_after) {
            EXPECT_EQ(lit_item(*s.game), *c.lit_after);
        }
        EXPECT_EQ(s.game->running, c.running);
    }
}

TEST(GameMenuPause, EscFreezesTheWorldExactlyAndEscAgainGoesOn) {
    Session s;
    s.game->settings.autosave_minutes = 600 / 3600.0;
    enter_standing(s, "{}");
    HeldInput busy = left_held_at(cell_point(7, 10).x, cell_point(7, 10).y);
    busy.right = true;
    s.frame({press_cell(7, 10)}, busy);
    s.frames(5, busy);
    busy.up = true;
    ASSERT_TRUE(s.game->world_screen.mining);
    const Frozen before = frozen(*s.game);
    ASSERT_GT(before.autosave_frames, 0);

    // The frame of the Esc is already paused, and so is every frame the menu shows, whatever
    // is held, pressed or lost.
    s.frame({esc}, busy);
    EXPECT_EQ(s.game->top(), ScreenId::pause);
    EXPECT_EQ(frozen(*s.game), before);
    for (int i = 0; i < 200; ++i) {
        // A press beside the panel: on a tile of the world under it.
        s.frame({Event::key_down(Key::e), Event::key_down(Key::m), Event::mouse_down(700, 400),
                 Event::mouse_down(700, 400, 3), Event::wheel_turn(1), Event::focus_lost()},
                busy);
        ASSERT_EQ(frozen(*s.game), before) << "frame " << i;
        ASSERT_TRUE(s.game->sounds.empty()) << "frame " << i;
    }
    EXPECT_FALSE(s.game->showing(ScreenId::crafting)) << "E on the menu opens nothing";
    EXPECT_FALSE(s.game->settings.muted) << "M on the menu mutes nothing";
    EXPECT_TRUE(s.game->running);

    s.frame({esc}, busy);
    EXPECT_EQ(s.game->top(), ScreenId::world);
    EXPECT_EQ(frozen(*s.game), before) << "the frame of the Esc that resumes is paused too";
    s.frame({}, busy);
    EXPECT_EQ(s.game->world_screen.mine_timer, before.mine_timer - 1)
        << "mining goes on where it stopped";
    EXPECT_EQ(s.game->autosave_frames(), before.autosave_frames + 1);
    EXPECT_NE(s.game->world.player.rect, before.player);
}

TEST(GameMenuPause, AReleaseWhilePausedEndsTheMiningAndTheCraftingScreenPausesToo) {
    Session s;
    enter_standing(s, "{}");
    s.frame({press_cell(7, 10)}, left_held_at(cell_point(7, 10).x, cell_point(7, 10).y));
    s.frame({esc});
    s.frame({Event::mouse_up(10, 10)});
    s.frame({esc});
    s.frames(60);
    EXPECT_EQ(s.game->world.tilemap.map.name(7, 10), "grass") << "a release ends the mining";

    s.frame({Event::key_down(Key::e)});
    ASSERT_TRUE(s.game->showing(ScreenId::crafting));
    s.frame({esc});
    EXPECT_EQ(s.game->top(), ScreenId::pause);
    choose(s, MenuId::resume);
    EXPECT_EQ(s.game->top(), ScreenId::crafting) << "Resume goes back to the crafting screen";
}

TEST(GameMenuPause, ALossOfTheFocusWhilePausedStillSavesWhatChanged) {
    Session s;
    s.game->settings.autosave_minutes = 600 / 3600.0;
    enter_standing(s, "{}");
    s.frame({press_cell(7, 10)});
    s.frames(41);
    ASSERT_TRUE(s.game->unsaved_changes());
    s.frame({esc});
    const int counted = s.game->autosave_frames();
    s.frames(30);
    EXPECT_TRUE(s.game->unsaved_changes()) << "no period runs out while paused";
    s.frame({Event::focus_lost()});
    s.game->finish_autosave();
    EXPECT_FALSE(s.game->unsaved_changes());
    std::string error;
    EXPECT_EQ(parse_grid(s.dir.read("worlds/w.json"), error), s.game->world.tilemap.map);
    EXPECT_EQ(s.game->autosave_frames(), counted);
    EXPECT_EQ(s.game->top(), ScreenId::pause);
}

TEST(GameMenuPause, TheKeysWorkThePanelAndNothingOpensWithoutEsc) {
    Session s;
    enter_standing(s, "{}");
    for (const Key k : {Key::up, Key::down, Key::enter, Key::other}) s.frame({key(k)});
    EXPECT_EQ(s.game->top(), ScreenId::world) << "only Esc opens the menu";
    s.frame({esc});
    s.frame({key(Key::down)});
    EXPECT_EQ(lit_item(*s.game), MenuId::settings);
    s.frame({key(Key::enter)});
    EXPECT_EQ(s.game->top(), ScreenId::settings);
    s.frame({esc});
    EXPECT_EQ(s.game->top(), ScreenId::pause);
    s.frame({key(Key::up), key(Key::enter)});
    EXPECT_EQ(s.game->top(), ScreenId::world) << "Resume";
    // A gamepad the same way: Start, the d-pad, A, B.
    s.frame({Event::pad_down(PadButton::start)});
    s.frame({Event::pad_down(PadButton::dpad_down), Event::pad_down(PadButton::a)});
    EXPECT_EQ(s.game->top(), ScreenId::settings);
    s.frame({Event::pad_down(PadButton::b), Event::pad_down(PadButton::b)});
    EXPECT_EQ(s.game->top(), ScreenId::world);
}

TEST(GameMenuPause, TheKeysBoundToTheMenuOpenAndCloseItAndEscAlwaysCloses) {
    Session s;
    enter_standing(s, "{}");
    Event p = Event::key_down(Key::other, "p");
    p.actions = {Action::menu};
    Event unbound_esc = esc;
    unbound_esc.actions = {};
    s.frame({unbound_esc});
    EXPECT_EQ(s.game->top(), ScreenId::world) << "Esc bound to nothing opens nothing in a world";
    s.frame({p});
    EXPECT_EQ(s.game->top(), ScreenId::pause);
    s.frame({p});
    EXPECT_EQ(s.game->top(), ScreenId::world);
    s.frame({p, Event::key_down(Key::down), Event::key_down(Key::enter)});
    ASSERT_EQ(s.game->top(), ScreenId::settings);
    s.frame({p});
    EXPECT_EQ(s.game->top(), ScreenId::pause) << "back from the settings";
    s.frame({unbound_esc});
    EXPECT_EQ(s.game->top(), ScreenId::world) << "Esc always goes back in the menu";
}

TEST(GameMenuPause, AGamepadWorksTheMenu) {
    Session s;
    enter_standing(s, "{}");
    const auto pad = [](PadButton b) { return Event::pad_down(b); };
    s.frame({Event::pad_down(PadButton::right_trigger, cell_point(7, 10).x, cell_point(7, 10).y)});
    ASSERT_TRUE(s.game->world_screen.mining);
    s.frame({pad(PadButton::start)});
    ASSERT_EQ(s.game->top(), ScreenId::pause);
    s.frame({Event::pad_up(PadButton::right_trigger)});
    EXPECT_FALSE(s.game->world_screen.mining) << "the trigger let go ends the mining";
    s.frame({pad(PadButton::dpad_down), pad(PadButton::a)});
    ASSERT_EQ(s.game->top(), ScreenId::settings);
    ASSERT_EQ(lit_item(*s.game), volume);
    s.frame({pad(PadButton::dpad_right), pad(PadButton::dpad_right)});
    EXPECT_EQ(s.game->settings.volume, 90) << "the lit row is the volume's";
    s.frame({pad(PadButton::dpad_down), pad(PadButton::a)});
    ASSERT_EQ(lit_item(*s.game), setting_row("muted"));
    EXPECT_TRUE(s.game->settings.muted);
    s.frame({pad(PadButton::b)});
    EXPECT_EQ(s.game->top(), ScreenId::pause);
    s.frame({pad(PadButton::start)});
    EXPECT_EQ(s.game->top(), ScreenId::world);
    // On the start screen Start opens its panel and B closes it.
    s.frame({pad(PadButton::start)});
    s.frame(keys_to_choose(*s.game, MenuId::return_to_worlds));
    ASSERT_TRUE(s.game->showing(ScreenId::start));
    s.frame({pad(PadButton::start)});
    EXPECT_EQ(s.game->top(), ScreenId::start_panel);
    s.frame({pad(PadButton::b)});
    EXPECT_EQ(s.game->top(), ScreenId::start);
    EXPECT_TRUE(s.game->running);
}

TEST(GameMenuPause, AMoveOfThePointerLightsWhatIsUnderIt) {
    Session s;
    enter_standing(s, "{}");
    const auto over = [](const Rect& r) {
        HeldInput h;
        h.mouse_x = r.x + 5;
        h.mouse_y = r.y + 5;
        return h;
    };
    const auto rect = [&](ItemId id) { return *s.game->pause.menu.rect_of(id); };
    // Opened with the pointer resting on an item: the first is lit, until the pointer moves.
    const HeldInput on_quit = over(rect(MenuId::save_and_quit));
    s.frame({esc}, on_quit);
    s.frame({}, on_quit);
    EXPECT_EQ(lit_item(*s.game), MenuId::resume);
    const HeldInput on_return = over(rect(MenuId::return_to_worlds));
    s.frame({}, on_return);
    EXPECT_EQ(lit_item(*s.game), MenuId::return_to_worlds);
    s.frame(keys_to(*s.game, MenuId::settings), on_return);
    EXPECT_EQ(lit_item(*s.game), MenuId::settings) << "the keys move it while the pointer rests";
    HeldInput beside = on_return;
    beside.mouse_x = 5;
    s.frame({}, beside);
    EXPECT_EQ(lit_item(*s.game), MenuId::settings) << "off the items nothing changes";
    s.frame({key(Key::enter)}, beside);
    ASSERT_EQ(s.game->top(), ScreenId::settings);
    s.frame({}, over(*top_menu(*s.game).rect_of(setting_row("autosave_minutes"))));
    EXPECT_EQ(lit_item(*s.game), setting_row("autosave_minutes"));
    // The window changed under the still pointer (the fullscreen toggled): another row is under
    // it now, but the pointer did not move and the lit row stays, until it moves.
    HeldInput on_fullscreen = over(*top_menu(*s.game).rect_of(setting_row("fullscreen")));
    on_fullscreen.pointer_still = true;
    s.frame({}, on_fullscreen);
    s.frame({}, on_fullscreen);
    EXPECT_EQ(lit_item(*s.game), setting_row("autosave_minutes"));
    on_fullscreen.pointer_still = false;
    s.frame({}, on_fullscreen);
    EXPECT_EQ(lit_item(*s.game), setting_row("autosave_minutes")) << "it has not moved since";
    on_fullscreen.mouse_x += 1;
    s.frame({}, on_fullscreen);
    EXPECT_EQ(lit_item(*s.game), setting_row("fullscreen"));
}

TEST(GameMenuReturn, SavesOnceLetsGoOfTheWorldAndListsTheWorldsAnew) {
    FaultyFiles files;
    Session s(files, [](const TempDir& d) {
        d.write("worlds/v.json", tiny_grid_text);
        d.write("world_items/v.json", "{}");
    });
    enter_standing(s, "{}");
    s.frame({press_cell(7, 10)});
    s.frames(41);
    ASSERT_TRUE(s.game->unsaved_changes());
    // Another copy of the game cannot enter the world while it is played.
    PosixFiles other_files;
    WorldStore other(s.root, other_files, constant(0.5));
    stderr_of([&] { EXPECT_FALSE(other.load_world("w")); });

    // Counts the renames onto the grid file: one a save.
    files.fail(FaultyFiles::Step::rename, 1 << 30, "worlds/w.json");
    s.frame({esc});
    s.frame({press_item(*s.game, MenuId::return_to_worlds), press_cell(8, 10)});
    EXPECT_EQ(files.calls(), 1) << "one save";
    EXPECT_EQ(s.game->top(), ScreenId::start);
    EXPECT_FALSE(s.game->world.name);
    std::string error;
    EXPECT_EQ(parse_grid(s.dir.read("worlds/w.json"), error), s.game->world.tilemap.map);
    EXPECT_EQ(s.game->start.menu.worlds.size(), 2u);
    EXPECT_NE(std::find(s.game->start.menu.worlds.begin(), s.game->start.menu.worlds.end(), "w"),
              s.game->start.menu.worlds.end());
    EXPECT_TRUE(other.load_world("w")) << "the world was let go";

    // The start screen as at a start: the other world entered by holding its line.
    const auto& worlds = s.game->start.menu.worlds;
    const std::size_t v =
        static_cast<std::size_t>(std::find(worlds.begin(), worlds.end(), "v") - worlds.begin());
    const Rect line = StartMenu::line_rect(v, Game::screen_size);
    s.frame({}, left_held_at(line.x + 5, line.y + 5));
    EXPECT_EQ(s.game->world.name, "v");
    EXPECT_EQ(files.calls(), 1) << "the window's close saves nothing more of w";
    EXPECT_TRUE(s.game->exit_save());
}

// A quit in the frame that left the world still ends the game (it was dropped with the rest of
// that frame's events).
TEST(GameMenuReturn, AQuitInTheFrameThatReturnsStillEndsTheGame) {
    Session s;
    enter_standing(s, "{}");
    s.frame({esc});
    s.frame({press_item(*s.game, MenuId::return_to_worlds), Event::quit()});
    EXPECT_TRUE(s.game->showing(ScreenId::start));
    EXPECT_FALSE(s.game->running);
}

TEST(GameMenuReturn, ThePressThatChoseDoesNotEnterAWorldUnderIt) {
    Session s([](const TempDir& d) {
        for (const char* name : {"a", "b", "c", "d"}) {
            d.write(std::string("worlds/") + name + ".json", tiny_grid_text);
            d.write(std::string("world_items/") + name + ".json", "{}");
        }
    });
    enter_standing(s, "{}");
    s.frame({esc});
    const Rect item = *top_menu(*s.game).rect_of(MenuId::return_to_worlds);
    const HeldInput held = left_held_at(item.x + 20, item.y + 20);
    s.frame({Event::mouse_down(held.mouse_x, held.mouse_y)}, held);
    ASSERT_TRUE(s.game->showing(ScreenId::start));
    // A world's line lies under the item: while the button stays down, nothing is entered.
    bool under = false;
    for (std::size_t i = 0; i < s.game->start.menu.worlds.size(); ++i)
        under = under ||
                StartMenu::line_rect(i, Game::screen_size).contains(held.mouse_x, held.mouse_y);
    ASSERT_TRUE(under);
    s.frames(5, held);
    EXPECT_TRUE(s.game->showing(ScreenId::start));
    s.frame();
    s.frame({}, held);
    EXPECT_FALSE(s.game->showing(ScreenId::start)) << "a new hold enters";
}

TEST(GameMenuReturn, AFailedSaveKeepsTheWorldAndSaysWhyInTheBand) {
    FaultyFiles files;
    Session s(files);
    enter_standing(s, "{}");
    s.frame({press_cell(7, 10)});
    s.frames(41);
    const auto disk = snapshot(s.root);
    s.frame({Event::key_down(Key::e)});  // from the crafting screen
    files.fail(FaultyFiles::Step::sync);
    s.frame({esc});
    const std::string err =
        stderr_of([&] { s.frame({press_item(*s.game, MenuId::return_to_worlds)}); });
    EXPECT_NE(err, "") << "the store tells the whole line";
    EXPECT_FALSE(s.game->showing(ScreenId::start));
    EXPECT_EQ(s.game->world.name, "w");
    EXPECT_EQ(s.game->top(), ScreenId::world) << "on the world screen, where the band shows";
    EXPECT_EQ(s.game->world.autosave_notice,
              "Could not save: " + FaultyFiles::reason(FaultyFiles::Step::sync));
    EXPECT_TRUE(s.game->unsaved_changes());
    EXPECT_EQ(snapshot(s.root), disk) << "the old files are whole";
    EXPECT_EQ(s.game->world.tilemap.map.name(7, 10), "air") << "nothing of the play is lost";
    s.frame();
    const auto band = top_call_at(s.recording(), 400, 10);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->rect, Game::autosave_notice_rect) << "the band at the top";

    files.heal();
    s.frame({esc});
    choose(s, MenuId::return_to_worlds);
    EXPECT_TRUE(s.game->showing(ScreenId::start));
    EXPECT_EQ(s.game->world.autosave_notice, "");
}

TEST(GameMenuQuit, SaveAndQuitEndsTheGameAsTheCloseButtonDoes) {
    Session s;
    enter_standing(s, "{}");
    s.frame({esc});
    s.frame(keys_to_choose(*s.game, MenuId::save_and_quit));
    EXPECT_FALSE(s.game->running);
    EXPECT_TRUE(s.game->quit_from_menu);
    EXPECT_TRUE(s.game->exit_save());
}

TEST(GameMenuStart, EscCancelsANameThenOpensSettingsAndQuit) {
    Session s;
    s.frame({Event::mouse_down(150, 75)});
    ASSERT_TRUE(s.game->start.menu.makeing_world);
    s.frame({Event::key_down(Key::other, "a"), Event::key_down(Key::other, "b"), esc});
    EXPECT_FALSE(s.game->start.menu.makeing_world);
    EXPECT_EQ(s.game->start.menu.world_make_name, "");
    EXPECT_EQ(s.game->top(), ScreenId::start) << "the Esc that cancels opens nothing";
    s.frame({Event::mouse_down(150, 75), Event::key_down(Key::other, "c")});
    EXPECT_EQ(s.game->start.menu.world_make_name, "c") << "typed anew from an empty field";
    s.frame({esc, esc});
    EXPECT_EQ(s.game->top(), ScreenId::start_panel);
    // While the panel shows, the screen under it takes nothing.
    s.frame({Event::mouse_down(150, 75)});
    EXPECT_FALSE(s.game->start.menu.makeing_world);
    s.frame(keys_to_choose(*s.game, MenuId::settings));
    EXPECT_EQ(s.game->top(), ScreenId::settings);
    s.frame({esc});
    EXPECT_EQ(s.game->top(), ScreenId::start_panel);
    EXPECT_EQ(lit_item(*s.game), MenuId::settings);
    choose(s, MenuId::quit);
    EXPECT_FALSE(s.game->running) << "Quit";
    EXPECT_FALSE(s.game->quit_from_menu) << "no world, no save to ask about";
}

TEST(SettingsScreen, EachRowChangesItsSettingAtOnce) {
    struct Case {
        const char* setting;
        std::function<bool(const Game&)> changed;
        bool fullscreen_asked;
    };
    const Case cases[] = {
        {"muted", [](const Game& g) { return g.settings.muted; }, false},
        {"fullscreen", [](const Game& g) { return !g.settings.fullscreen; }, true},
        {"autosave_minutes",
         [](const Game& g) {
             return g.settings.autosave_minutes == 10 &&
                    g.autosave_period() == Game::autosave_period_of(10);
         },
         false},
        {"show_mining_progress", [](const Game& g) { return g.settings.show_mining_progress; },
         false},
    };
    for (const bool by_key : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.setting) + (by_key ? " by key" : " by a press"));
            Session s;
            enter_standing(s, "{}");
            const Settings was = s.game->settings;
            s.frame({esc});
            choose(s, MenuId::settings);
            ASSERT_EQ(s.game->top(), ScreenId::settings);
            if (by_key)
                s.frame(keys_to_choose(*s.game, setting_row(c.setting)));
            else
                s.frame({press_item(*s.game, setting_row(c.setting))});
            EXPECT_TRUE(c.changed(*s.game));
            EXPECT_EQ(s.game->take_fullscreen_toggle(), c.fullscreen_asked);
            EXPECT_FALSE(s.game->take_fullscreen_toggle()) << "asked once";
            Settings others = s.game->settings;
            others.muted = was.muted;
            others.autosave_minutes = was.autosave_minutes;
            others.show_mining_progress = was.show_mining_progress;
            EXPECT_EQ(others, was) << "no other setting changed";
            EXPECT_TRUE(s.game->sounds.empty());
        }
}

TEST(SettingsScreen, EverySettingWithALabelHasItsRowInItsPlaceThenKeysAndBack) {
    Session s;
    s.frame({esc});
    choose(s, MenuId::settings);
    const Menu& menu = top_menu(*s.game);
    // The rows of setting_keys that have a label, by their places, then Keys and Back.
    std::vector<const SettingKey*> labelled;
    for (const SettingKey& key : setting_keys)
        if (key.label) labelled.push_back(&key);
    std::stable_sort(labelled.begin(), labelled.end(),
                     [](const SettingKey* a, const SettingKey* b) { return a->place < b->place; });
    std::vector<std::string> want, labels;
    for (const SettingKey* key : labelled) want.emplace_back(key->label);
    want.insert(want.end(), {"Keys", "Back"});
    for (const MenuItem& item : menu.items) labels.push_back(item.label);
    EXPECT_EQ(labels, want);
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 5),
              (std::vector<std::string>{"Volume", "Mute", "Fullscreen", "Autosave", "Show hints"}))
        << "the first rows as they always were (the fifth named for all the hints it shows)";
    for (const SettingKey& key : setting_keys) {
        SCOPED_TRACE(key.name);
        EXPECT_EQ(menu.index_of(setting_row(key.name)).has_value(), key.label != nullptr);
    }
    // Every row shown lies inside the panel, and every row can be shown: the list scrolls to it.
    Menu turned = menu;
    for (std::size_t i = 0; i < turned.items.size(); ++i) {
        turned.lit = i;
        ASSERT_TRUE(turned.light(turned.items[i].id));
        const MenuLayout l = turned.layout();
        ASSERT_TRUE(l.rows[i]) << turned.items[i].label;
        for (const auto& r : l.rows)
            if (r) {
                EXPECT_TRUE(l.panel.contains(r->x, r->y) &&
                            l.panel.contains(r->right() - 1, r->bottom() - 1));
            }
    }
}

TEST(SettingsScreen, TheVolumeSliderFollowsThePointerAndSoundsWhenLetGo) {
    Session s;
    enter_standing(s, "{}");
    s.frame({esc});
    choose(s, MenuId::settings);
    const Rect t = top_menu(*s.game).track(*top_menu(*s.game).rect_of(volume));
    const int y = t.y + t.h / 2;
    s.frame({Event::mouse_down(t.x + t.w / 2, y)}, left_held_at(t.x + t.w / 2, y));
    EXPECT_EQ(s.game->settings.volume, 50);
    EXPECT_TRUE(s.game->sounds.empty()) << "no sound while dragged";
    EXPECT_TRUE(s.game->settings_moving()) << "the file waits for the release";
    s.frame({}, left_held_at(t.x - 50, y + 100));
    EXPECT_EQ(s.game->settings.volume, 0) << "held below its left end";
    s.frame({}, left_held_at(t.right() + 50, y));
    EXPECT_EQ(s.game->settings.volume, 100);
    s.frame({}, left_held_at(t.x + t.w / 4, y));
    EXPECT_EQ(s.game->settings.volume, 25);
    EXPECT_TRUE(s.game->sounds.empty());
    s.frame({Event::mouse_up(t.x + t.w / 4, y)});
    EXPECT_EQ(s.game->settings.volume, 25);
    EXPECT_EQ(s.game->sounds, std::vector<Sound>{Sound::menu_choice});
    EXPECT_FALSE(s.game->settings_moving());
    s.frame({}, left_held_at(t.right(), y));
    EXPECT_EQ(s.game->settings.volume, 25) << "let go: the slider no longer follows";
    // Left and Right by five on the lit row, each heard.
    s.frame({key(Key::right), key(Key::right), key(Key::left)});
    EXPECT_EQ(s.game->settings.volume, 30);
    EXPECT_EQ(s.game->sounds,
              (std::vector<Sound>{Sound::menu_choice, Sound::menu_choice, Sound::menu_choice}));
    s.frame({key(Key::escape)});
    EXPECT_EQ(s.game->top(), ScreenId::pause);
}

TEST(SettingsScreen, AutosaveStepsThroughTheListedPeriods) {
    const SettingKey& autosave = setting_keys[setting_row("autosave_minutes").of];
    const struct {
        double from, to;
    } steps[] = {{0, 1},   {1, 2},  {2, 5},    {5, 10}, {10, 15},
                 {15, 30}, {30, 0}, {0.05, 1}, {3, 5},  {1440, 0}};
    for (const auto& c : steps) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(next_step(autosave, c.from), c.to);
    }
    const struct {
        double minutes;
        const char* shows;
    } texts[] = {{0, "Off"},
                 {1, "1 minute"},
                 {5, "5 minutes"},
                 {0.05, "0.05 minutes"},
                 {2.5, "2.5 minutes"}};
    for (const auto& c : texts) {
        Settings settings;
        settings.autosave_minutes = c.minutes;
        EXPECT_EQ(value_text(autosave, settings), c.shows);
    }
}

TEST(SettingsScreen, MSeenOnTheScreenAndTheScreenOnM) {
    Session s;
    enter_standing(s, "{}");
    s.frame({Event::key_down(Key::m)});
    ASSERT_TRUE(s.game->settings.muted);
    s.frame({esc});
    choose(s, MenuId::settings);
    choose(s, setting_row("muted"));
    EXPECT_FALSE(s.game->settings.muted) << "the screen unmutes what M muted";
    EXPECT_EQ(value_text(setting_keys[setting_row("muted").of], s.game->settings), "Off");
}
