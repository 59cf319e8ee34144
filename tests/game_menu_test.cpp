// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own menu: its panels and the moves between them; Esc pausing a world exactly; the
// settings screen changing each setting at once; Save and return to the worlds (one save, the
// world let go, the list shown anew; a failed save keeps the world and says why); Save and
// quit; Esc cancelling a typed name and opening the start screen's panel.
#include "core/game_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/settings_screen.h"
#include "core/world_text.h"
#include "shell/game.h"
#include "stderr_of.h"
#include "support.h"

using namespace qt_test;

namespace {
using Panel = GameMenu::Panel;
using MenuAction = GameMenu::Action;
using Outcome = GameMenu::Outcome;
using Row = SettingsScreen::Row;

Event key(Key k) {
    return Event::key_down(k);
}
const Event esc = Event::key_down(Key::escape);

// The centre of item i of the panel showing.
Event press_item(const GameMenu& menu, std::size_t i) {
    const Rect r = GameMenu::item_rect(i, menu.items().size());
    return Event::mouse_down(r.x + r.w / 2, r.y + r.h / 2);
}
// The centre of settings row i.
Event press_row(std::size_t i) {
    const Rect r = SettingsScreen::row_rect(i);
    return Event::mouse_down(r.x + r.w / 2, r.y + r.h / 2);
}
std::size_t row_of(Row row) {
    for (std::size_t i = 0; i < SettingsScreen::row_count; ++i)
        if (SettingsScreen::rows_shown[i] == row) return i;
    throw std::logic_error("no such row");
}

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
    return {g.player.rect,
            g.player.sx,
            g.player.sy,
            g.player.on_ground,
            g.player.flip_image,
            g.player.state,
            g.mineing,
            g.mine_timer,
            g.autosave_frames(),
            g.unsaved_changes(),
            g.cam_x,
            g.cam_y,
            g.tilemap.map,
            items_to_json(g.hotbar.items)};
}
}  // namespace

TEST(GameMenu, ItsPanelsMoveAsTheTableSays) {
    struct Case {
        const char* what;
        Panel from;
        std::size_t highlight;
        MenuAction action;
        Panel to;
        Outcome outcome;
        std::size_t highlight_after;
    };
    const Case cases[] = {
        {"Esc in a world opens the pause panel", Panel::closed, 0, MenuAction::open_pause,
         Panel::pause, Outcome::none, 0},
        {"Esc on the start screen opens its panel", Panel::closed, 0, MenuAction::open_start,
         Panel::start, Outcome::none, 0},
        {"nothing opens by a choice", Panel::closed, 0, MenuAction::choose, Panel::closed,
         Outcome::none, 0},
        {"Esc again resumes", Panel::pause, 2, MenuAction::back, Panel::closed, Outcome::resume, 0},
        {"Resume", Panel::pause, 0, MenuAction::choose, Panel::closed, Outcome::resume, 0},
        {"Settings", Panel::pause, 1, MenuAction::choose, Panel::settings_from_pause, Outcome::none,
         0},
        {"Save and return to the worlds", Panel::pause, 2, MenuAction::choose, Panel::closed,
         Outcome::return_to_worlds, 0},
        {"Save and quit", Panel::pause, 3, MenuAction::choose, Panel::closed,
         Outcome::save_and_quit, 0},
        {"down", Panel::pause, 0, MenuAction::down, Panel::pause, Outcome::none, 1},
        {"down stops at the last", Panel::pause, 3, MenuAction::down, Panel::pause, Outcome::none,
         3},
        {"up", Panel::pause, 3, MenuAction::up, Panel::pause, Outcome::none, 2},
        {"up stops at the first", Panel::pause, 0, MenuAction::up, Panel::pause, Outcome::none, 0},
        {"the pause panel does not open twice", Panel::pause, 2, MenuAction::open_pause,
         Panel::pause, Outcome::none, 2},
        {"back from the settings lights Settings", Panel::settings_from_pause, 0, MenuAction::back,
         Panel::pause, Outcome::none, 1},
        {"the start panel's Settings", Panel::start, 0, MenuAction::choose,
         Panel::settings_from_start, Outcome::none, 0},
        {"the start panel's Quit", Panel::start, 1, MenuAction::choose, Panel::closed,
         Outcome::quit, 0},
        {"Esc closes the start panel", Panel::start, 1, MenuAction::back, Panel::closed,
         Outcome::none, 0},
        {"back from the start's settings", Panel::settings_from_start, 0, MenuAction::back,
         Panel::start, Outcome::none, 0},
        {"the start panel has two items", Panel::start, 1, MenuAction::down, Panel::start,
         Outcome::none, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameMenu menu;
        menu.panel = c.from;
        menu.highlight = c.highlight;
        EXPECT_EQ(menu.act(c.action), c.outcome);
        EXPECT_EQ(menu.panel, c.to);
        EXPECT_EQ(menu.highlight, c.highlight_after);
    }
}

TEST(GameMenu, APressChoosesTheItemUnderIt) {
    GameMenu menu;
    menu.act(MenuAction::open_pause);
    ASSERT_EQ(menu.items().size(), 4u);
    const Rect r = GameMenu::item_rect(3, 4);
    EXPECT_EQ(menu.item_at(r.x, r.y), 3u);
    EXPECT_EQ(menu.item_at(r.x - 1, r.y), std::nullopt);
    EXPECT_EQ(menu.item_at(r.x, r.y + r.h), std::nullopt) << "between two items";
    EXPECT_EQ(menu.choose_item(3), Outcome::save_and_quit);
    EXPECT_EQ(menu.choose_item(0), Outcome::none) << "nothing shows";
}

TEST(GameMenuPause, EscFreezesTheWorldExactlyAndEscAgainGoesOn) {
    Session s;
    s.game->autosave_period = 600;
    enter_standing(s, "{}");
    HeldInput busy = left_held_at(cell_point(7, 10).x, cell_point(7, 10).y);
    busy.right = true;
    s.frame({press_cell(7, 10)}, busy);
    s.frames(5, busy);
    busy.up = true;
    ASSERT_TRUE(s.game->mineing);
    const Frozen before = frozen(*s.game);
    ASSERT_GT(before.autosave_frames, 0);

    // The frame of the Esc is already paused, and so is every frame the menu shows, whatever
    // is held, pressed or lost.
    s.frame({esc}, busy);
    EXPECT_TRUE(s.game->menu.is_open());
    EXPECT_EQ(frozen(*s.game), before);
    for (int i = 0; i < 200; ++i) {
        // A press beside the panel: on a tile of the world under it.
        s.frame({Event::key_down(Key::e), Event::key_down(Key::m), Event::mouse_down(700, 400),
                 Event::mouse_down(700, 400, 3), Event::wheel_turn(1), Event::focus_lost()},
                busy);
        ASSERT_EQ(frozen(*s.game), before) << "frame " << i;
        ASSERT_TRUE(s.game->sounds.empty()) << "frame " << i;
    }
    EXPECT_FALSE(s.game->craft_menu.is_open) << "E on the menu opens nothing";
    EXPECT_FALSE(s.game->muted) << "M on the menu mutes nothing";
    EXPECT_TRUE(s.game->running);

    s.frame({esc}, busy);
    EXPECT_FALSE(s.game->menu.is_open());
    EXPECT_EQ(frozen(*s.game), before) << "the frame of the Esc that resumes is paused too";
    s.frame({}, busy);
    EXPECT_EQ(s.game->mine_timer, before.mine_timer - 1) << "mining goes on where it stopped";
    EXPECT_EQ(s.game->autosave_frames(), before.autosave_frames + 1);
    EXPECT_NE(s.game->player.rect, before.player);
}

TEST(GameMenuPause, AReleaseWhilePausedEndsTheMiningAndTheCraftingScreenPausesToo) {
    Session s;
    enter_standing(s, "{}");
    s.frame({press_cell(7, 10)}, left_held_at(cell_point(7, 10).x, cell_point(7, 10).y));
    s.frame({esc});
    s.frame({Event::mouse_up(10, 10)});
    s.frame({esc});
    s.frames(60);
    EXPECT_EQ(s.game->tilemap.map.name(7, 10), "grass") << "a release ends the mining";

    s.frame({Event::key_down(Key::e)});
    ASSERT_TRUE(s.game->craft_menu.is_open);
    s.frame({esc});
    EXPECT_TRUE(s.game->menu.is_open());
    const Rect resume = GameMenu::item_rect(0, 4);
    s.frame({Event::mouse_down(resume.x + 5, resume.y + 5)});
    EXPECT_FALSE(s.game->menu.is_open());
    EXPECT_TRUE(s.game->craft_menu.is_open) << "Resume goes back to the crafting screen";
}

TEST(GameMenuPause, ALossOfTheFocusWhilePausedStillSavesWhatChanged) {
    Session s;
    s.game->autosave_period = 600;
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
    EXPECT_EQ(parse_grid(s.dir.read("worlds/w.json"), error), s.game->tilemap.map);
    EXPECT_EQ(s.game->autosave_frames(), counted);
    EXPECT_TRUE(s.game->menu.is_open());
}

TEST(GameMenuPause, TheKeysWorkThePanelAndNothingOpensWithoutEsc) {
    Session s;
    enter_standing(s, "{}");
    for (const Key k : {Key::up, Key::down, Key::enter, Key::other}) s.frame({key(k)});
    EXPECT_FALSE(s.game->menu.is_open()) << "only Esc opens the menu";
    s.frame({esc});
    s.frame({key(Key::down)});
    EXPECT_EQ(s.game->menu.highlight, 1u);
    s.frame({key(Key::enter)});
    EXPECT_EQ(s.game->menu.panel, Panel::settings_from_pause);
    s.frame({esc});
    EXPECT_EQ(s.game->menu.panel, Panel::pause);
    s.frame({key(Key::up), key(Key::enter)});
    EXPECT_FALSE(s.game->menu.is_open()) << "Resume";
    // The pad's way in: the same moves through menu_action.
    s.game->menu_action(MenuAction::open_pause);
    s.game->menu_action(MenuAction::down);
    s.game->menu_action(MenuAction::choose);
    EXPECT_EQ(s.game->menu.panel, Panel::settings_from_pause);
    s.game->menu_action(MenuAction::back);
    s.game->menu_action(MenuAction::back);
    EXPECT_FALSE(s.game->menu.is_open());
}

TEST(GameMenuPause, TheKeysBoundToTheMenuOpenAndCloseItAndEscAlwaysCloses) {
    Session s;
    enter_standing(s, "{}");
    Event p = Event::key_down(Key::other, "p");
    p.actions = {Action::menu};
    Event unbound_esc = esc;
    unbound_esc.actions = {};
    s.frame({unbound_esc});
    EXPECT_FALSE(s.game->menu.is_open()) << "Esc bound to nothing opens nothing in a world";
    s.frame({p});
    EXPECT_TRUE(s.game->menu.is_open());
    s.frame({p});
    EXPECT_FALSE(s.game->menu.is_open());
    s.frame({p, Event::key_down(Key::down), Event::key_down(Key::enter)});
    ASSERT_TRUE(s.game->menu.in_settings());
    s.frame({p});
    EXPECT_EQ(s.game->menu.panel, Panel::pause) << "back from the settings";
    s.frame({unbound_esc});
    EXPECT_FALSE(s.game->menu.is_open()) << "Esc always goes back in the menu";
}

TEST(GameMenuPause, AGamepadWorksTheMenu) {
    Session s;
    enter_standing(s, "{}");
    const auto pad = [](PadButton b) { return Event::pad_down(b); };
    s.frame({Event::pad_down(PadButton::right_trigger, cell_point(7, 10).x, cell_point(7, 10).y)});
    ASSERT_TRUE(s.game->mineing);
    s.frame({pad(PadButton::start)});
    ASSERT_EQ(s.game->menu.panel, Panel::pause);
    s.frame({Event::pad_up(PadButton::right_trigger)});
    EXPECT_FALSE(s.game->mineing) << "the trigger let go ends the mining";
    s.frame({pad(PadButton::dpad_down), pad(PadButton::a)});
    ASSERT_TRUE(s.game->menu.in_settings());
    s.frame({pad(PadButton::dpad_right), pad(PadButton::dpad_right)});
    EXPECT_EQ(s.game->settings.volume, 90) << "the lit row is the volume's";
    s.frame({pad(PadButton::dpad_down), pad(PadButton::a)});
    EXPECT_TRUE(s.game->muted);
    s.frame({pad(PadButton::b)});
    EXPECT_EQ(s.game->menu.panel, Panel::pause);
    s.frame({pad(PadButton::start)});
    EXPECT_FALSE(s.game->menu.is_open());
    // On the start screen Start opens its panel and B closes it.
    s.frame({pad(PadButton::start), pad(PadButton::dpad_down), pad(PadButton::dpad_down),
             pad(PadButton::a)});
    ASSERT_TRUE(s.game->start_menu.in_start_menu);
    s.frame({pad(PadButton::start)});
    EXPECT_EQ(s.game->menu.panel, Panel::start);
    s.frame({pad(PadButton::b)});
    EXPECT_FALSE(s.game->menu.is_open());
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
    // Opened with the pointer resting on an item: the first is lit, until the pointer moves.
    const HeldInput on_quit = over(GameMenu::item_rect(3, 4));
    s.frame({esc}, on_quit);
    s.frame({}, on_quit);
    EXPECT_EQ(s.game->menu.highlight, 0u);
    s.frame({}, over(GameMenu::item_rect(2, 4)));
    EXPECT_EQ(s.game->menu.highlight, 2u);
    s.frame({key(Key::up)}, over(GameMenu::item_rect(2, 4)));
    EXPECT_EQ(s.game->menu.highlight, 1u) << "the keys move it while the pointer rests";
    HeldInput beside = over(GameMenu::item_rect(2, 4));
    beside.mouse_x = 5;
    s.frame({}, beside);
    EXPECT_EQ(s.game->menu.highlight, 1u) << "off the items nothing changes";
    s.frame({key(Key::enter)}, beside);
    ASSERT_TRUE(s.game->menu.in_settings());
    s.frame({}, over(SettingsScreen::row_rect(row_of(Row::autosave))));
    EXPECT_EQ(s.game->settings_screen.highlight, row_of(Row::autosave));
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
    s.frame({key(Key::down), key(Key::down), key(Key::enter), press_cell(8, 10)});
    EXPECT_EQ(files.calls(), 1) << "one save";
    EXPECT_TRUE(s.game->start_menu.in_start_menu);
    EXPECT_FALSE(s.game->menu.is_open());
    EXPECT_FALSE(s.game->in_world_name);
    std::string error;
    EXPECT_EQ(parse_grid(s.dir.read("worlds/w.json"), error), s.game->tilemap.map);
    EXPECT_EQ(s.game->start_menu.worlds.size(), 2u);
    EXPECT_NE(std::find(s.game->start_menu.worlds.begin(), s.game->start_menu.worlds.end(), "w"),
              s.game->start_menu.worlds.end());
    EXPECT_TRUE(other.load_world("w")) << "the world was let go";

    // The start screen as at a start: the other world entered by holding its line.
    const auto& worlds = s.game->start_menu.worlds;
    const std::size_t v =
        static_cast<std::size_t>(std::find(worlds.begin(), worlds.end(), "v") - worlds.begin());
    const Rect line = StartMenu::line_rect(v, Game::screen_size);
    s.frame({}, left_held_at(line.x + 5, line.y + 5));
    EXPECT_EQ(s.game->in_world_name, "v");
    EXPECT_EQ(files.calls(), 1) << "the window's close saves nothing more of w";
    EXPECT_TRUE(s.game->exit_save());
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
    const Rect item = GameMenu::item_rect(2, 4);
    const HeldInput held = left_held_at(item.x + 20, item.y + 20);
    s.frame({Event::mouse_down(held.mouse_x, held.mouse_y)}, held);
    ASSERT_TRUE(s.game->start_menu.in_start_menu);
    // A world's line lies under the item: while the button stays down, nothing is entered.
    bool under = false;
    for (std::size_t i = 0; i < s.game->start_menu.worlds.size(); ++i)
        under = under ||
                StartMenu::line_rect(i, Game::screen_size).contains(held.mouse_x, held.mouse_y);
    ASSERT_TRUE(under);
    s.frames(5, held);
    EXPECT_TRUE(s.game->start_menu.in_start_menu);
    s.frame();
    s.frame({}, held);
    EXPECT_FALSE(s.game->start_menu.in_start_menu) << "a new hold enters";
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
    const std::string err = stderr_of([&] { s.frame({press_item(s.game->menu, 2)}); });
    EXPECT_NE(err, "") << "the store tells the whole line";
    EXPECT_FALSE(s.game->start_menu.in_start_menu);
    EXPECT_EQ(s.game->in_world_name, "w");
    EXPECT_FALSE(s.game->menu.is_open());
    EXPECT_FALSE(s.game->craft_menu.is_open) << "on the world screen, where the band shows";
    EXPECT_EQ(s.game->autosave_notice,
              "Could not save: " + FaultyFiles::reason(FaultyFiles::Step::sync));
    EXPECT_TRUE(s.game->unsaved_changes());
    EXPECT_EQ(snapshot(s.root), disk) << "the old files are whole";
    EXPECT_EQ(s.game->tilemap.map.name(7, 10), "air") << "nothing of the play is lost";
    s.frame();
    const auto band = top_call_at(s.recording(), 400, 10);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->rect, Game::autosave_notice_rect) << "the band at the top";

    files.heal();
    s.frame({esc});
    s.frame({press_item(s.game->menu, 2)});
    EXPECT_TRUE(s.game->start_menu.in_start_menu);
    EXPECT_EQ(s.game->autosave_notice, "");
}

TEST(GameMenuQuit, SaveAndQuitEndsTheGameAsTheCloseButtonDoes) {
    Session s;
    enter_standing(s, "{}");
    s.frame({esc});
    s.frame({key(Key::up), key(Key::down), key(Key::down), key(Key::down), key(Key::enter)});
    EXPECT_FALSE(s.game->running);
    EXPECT_TRUE(s.game->quit_from_menu);
    EXPECT_TRUE(s.game->exit_save());
}

TEST(GameMenuStart, EscCancelsANameThenOpensSettingsAndQuit) {
    Session s;
    s.frame({Event::mouse_down(150, 75)});
    ASSERT_TRUE(s.game->start_menu.makeing_world);
    s.frame({Event::key_down(Key::other, "a"), Event::key_down(Key::other, "b"), esc});
    EXPECT_FALSE(s.game->start_menu.makeing_world);
    EXPECT_EQ(s.game->start_menu.world_make_name, "");
    EXPECT_FALSE(s.game->menu.is_open()) << "the Esc that cancels opens nothing";
    s.frame({Event::mouse_down(150, 75), Event::key_down(Key::other, "c")});
    EXPECT_EQ(s.game->start_menu.world_make_name, "c") << "typed anew from an empty field";
    s.frame({esc, esc});
    EXPECT_TRUE(s.game->menu.is_open());
    EXPECT_EQ(s.game->menu.panel, Panel::start);
    // While the panel shows, the screen under it takes nothing.
    s.frame({Event::mouse_down(150, 75)});
    EXPECT_FALSE(s.game->start_menu.makeing_world);
    s.frame({key(Key::enter)});
    EXPECT_EQ(s.game->menu.panel, Panel::settings_from_start);
    s.frame({esc});
    EXPECT_EQ(s.game->menu.panel, Panel::start);
    EXPECT_EQ(s.game->menu.highlight, 0u);
    s.frame({press_item(s.game->menu, 1)});
    EXPECT_FALSE(s.game->running) << "Quit";
    EXPECT_FALSE(s.game->quit_from_menu) << "no world, no save to ask about";
}

TEST(SettingsScreen, EachRowChangesItsSettingAtOnce) {
    struct Case {
        Row row;
        const char* what;
        std::function<void(Settings&)> before;
        std::function<bool(const Game&)> changed;
        bool fullscreen_asked;
    };
    const Case cases[] = {
        {Row::mute, "mute", [](Settings&) {},
         [](const Game& g) { return g.settings.muted && g.muted; }, false},
        {Row::fullscreen, "fullscreen, which the window changes", [](Settings&) {},
         [](const Game& g) { return !g.settings.fullscreen; }, true},
        {Row::autosave, "autosave 5 to 10 minutes", [](Settings&) {},
         [](const Game& g) {
             return g.settings.autosave_minutes == 10 &&
                    g.autosave_period == Game::autosave_period_of(10);
         },
         false},
        {Row::mining_progress, "show mining progress", [](Settings&) {},
         [](const Game& g) { return g.settings.show_mining_progress && g.show_mining_progress; },
         false},
    };
    for (const bool by_key : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (by_key ? " by key" : " by a press"));
            Session s;
            enter_standing(s, "{}");
            c.before(s.game->settings);
            const Settings was = s.game->settings;
            s.frame({esc, key(Key::down), key(Key::enter)});
            ASSERT_TRUE(s.game->menu.in_settings());
            if (by_key) {
                std::vector<Event> keys;
                for (std::size_t i = 0; i < row_of(c.row); ++i) keys.push_back(key(Key::down));
                keys.push_back(key(Key::enter));
                s.frame(keys);
            } else {
                s.frame({press_row(row_of(c.row))});
            }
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

TEST(SettingsScreen, TheVolumeSliderFollowsThePointerAndSoundsWhenLetGo) {
    Session s;
    enter_standing(s, "{}");
    s.frame({esc, key(Key::down), key(Key::enter)});
    const Rect t = SettingsScreen::track;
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
    s.frame({key(Key::escape)});
    EXPECT_EQ(s.game->menu.panel, Panel::pause);
}

TEST(SettingsScreen, AutosaveStepsThroughTheListedPeriods) {
    const struct {
        double from, to;
    } steps[] = {{0, 1},   {1, 2},  {2, 5},    {5, 10}, {10, 15},
                 {15, 30}, {30, 0}, {0.05, 1}, {3, 5},  {1440, 0}};
    for (const auto& c : steps) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(SettingsScreen::next_autosave(c.from), c.to);
    }
    const struct {
        Row row;
        double minutes;
        const char* shows;
    } texts[] = {{Row::autosave, 0, "Off"},
                 {Row::autosave, 1, "1 minute"},
                 {Row::autosave, 5, "5 minutes"},
                 {Row::autosave, 0.05, "0.05 minutes"},
                 {Row::autosave, 2.5, "2.5 minutes"}};
    for (const auto& c : texts) {
        Settings settings;
        settings.autosave_minutes = c.minutes;
        EXPECT_EQ(SettingsScreen::value_text(c.row, settings), c.shows);
    }
}

TEST(SettingsScreen, MSeenOnTheScreenAndTheScreenOnM) {
    Session s;
    enter_standing(s, "{}");
    s.frame({Event::key_down(Key::m)});
    ASSERT_TRUE(s.game->muted);
    s.frame({esc, key(Key::down), key(Key::enter), press_row(row_of(Row::mute))});
    EXPECT_FALSE(s.game->muted) << "the screen unmutes what M muted";
    EXPECT_FALSE(s.game->settings.muted);
    EXPECT_EQ(SettingsScreen::value_text(Row::mute, s.game->settings), "Off");
}
