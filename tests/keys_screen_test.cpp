// SPDX-License-Identifier: GPL-3.0-or-later
// The keys screen, reached from the settings screen: an action chosen and a key pressed make
// that key its only key, kept in the settings' "keys" as the file keeps them (only the lists
// that differ from the defaults, in the order of the actions); Esc (or a pad's B, or a click)
// calls the wait off; F11 and Alt+Return are refused and the wait goes on; a key of another
// action is bound too and said so; Reset to defaults resets the game's actions; the list scrolls.
#include "core/keys_screen.h"

#include <gtest/gtest.h>

#include <set>

#include "core/settings_screen.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
using Row = SettingsScreen::Row;
const Event esc = Event::key_down(Key::escape);

// A press of the key SDL calls `name`, with the actions `does` (what SdlInput gives it).
Event press(const std::string& name, ActionSet does = {}) {
    Event e = Event::key_down(Key::other);
    e.key_name = name;
    e.actions = does;
    return e;
}
Event centre_of(const Rect& r) {
    return Event::mouse_down(r.x + r.w / 2, r.y + r.h / 2);
}
std::size_t settings_row(Row row) {
    for (std::size_t i = 0; i < SettingsScreen::row_count; ++i)
        if (SettingsScreen::rows_shown[i] == row) return i;
    throw std::logic_error("no such row");
}

// In a world, Esc, Settings, Keys: the keys screen with its first row lit.
void open_keys(Session& s) {
    enter_standing(s, "{}");
    s.frame({esc, Event::key_down(Key::down), Event::key_down(Key::enter)});
    ASSERT_TRUE(s.game->menu.in_settings());
    s.frame({centre_of(SettingsScreen::row_rect(settings_row(Row::keys)))});
    ASSERT_TRUE(s.game->settings_screen.in_keys);
}
const KeysScreen& keys_screen(const Session& s) {
    return s.game->settings_screen.keys;
}
// Lights the row of `action` by Down from the top and chooses it by Return.
void choose(Session& s, Action action) {
    std::vector<Event> moves(static_cast<std::size_t>(action), Event::key_down(Key::up));
    s.frame(std::vector<Event>(KeysScreen::row_count, Event::key_down(Key::up)));
    for (Event& e : moves) e = Event::key_down(Key::down);
    moves.push_back(Event::key_down(Key::enter));
    s.frame(moves);
    ASSERT_EQ(keys_screen(s).waiting(), action);
}
}  // namespace

TEST(KeysScreen, EveryActionHasANameOfItsOwn) {
    std::set<std::string> seen;
    for (const ActionRow& row : action_rows) {
        const std::string name = KeysScreen::label(row.action);
        EXPECT_FALSE(name.empty()) << row.name;
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
    EXPECT_EQ(KeysScreen::label(Action::walk_left), "Walk left");
    EXPECT_EQ(KeysScreen::label(Action::slot_9), "Slot 9");
    EXPECT_EQ(KeysScreen::label(Action::previous_slot), "Previous slot");
    EXPECT_EQ(KeysScreen::keys_text(Action::jump, {}), "Up, W, Space");
    EXPECT_EQ(KeysScreen::keys_text(Action::next_slot, {}), "No key");
}

TEST(KeysScreen, AnActionChosenAndAKeyPressedBindsItAsTheFileKeepsIt) {
    struct Case {
        const char* what;
        Settings::Bindings before;
        Action action;
        const char* key;
        Settings::Bindings after;
    };
    const Case cases[] = {
        {"a list replaced by the one key", {}, Action::jump, "J", {{"jump", {"J"}}}},
        {"an action with no default key",
         {},
         Action::previous_slot,
         "Q",
         {{"previous_slot", {"Q"}}}},
        {"the default itself is not kept", {}, Action::slot_1, "1", {}},
        {"back to the default takes the list out",
         {{"slot_1", {"Q"}}, {"mute", {"N"}}},
         Action::slot_1,
         "1",
         {{"mute", {"N"}}}},
        {"a list in place", {{"jump", {"J"}}}, Action::jump, "K", {{"jump", {"K"}}}},
        {"in the order of the actions",
         {{"walk_left", {"H"}}, {"menu", {"P"}}},
         Action::mute,
         "N",
         {{"walk_left", {"H"}}, {"mute", {"N"}}, {"menu", {"P"}}}},
        {"a name the game has no action for stays where it is",
         {{"fly", {"F"}}, {"menu", {"P"}}},
         Action::jump,
         "J",
         {{"fly", {"F"}}, {"jump", {"J"}}, {"menu", {"P"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        open_keys(s);
        s.game->settings.keys = c.before;
        choose(s, c.action);
        EXPECT_TRUE(s.game->waiting_for_key());
        EXPECT_EQ(keys_screen(s).line(),
                  "Press a key for " + KeysScreen::label(c.action) + " (Esc cancels)");
        s.frame({press(c.key)});
        EXPECT_EQ(s.game->settings.keys, c.after);
        EXPECT_FALSE(keys_screen(s).waiting());
        EXPECT_FALSE(s.game->waiting_for_key());
        EXPECT_TRUE(s.game->settings_screen.in_keys) << "the keys screen stays";
        EXPECT_EQ(keys_screen(s).line(), "") << "the key is no other action's";
    }
}

TEST(KeysScreen, EscCancelsTheWaitThenGoesBackToTheSettingsThenThePanel) {
    Session s;
    open_keys(s);
    choose(s, Action::jump);
    s.frame({esc});
    EXPECT_FALSE(keys_screen(s).waiting());
    EXPECT_EQ(keys_screen(s).line(), "");
    EXPECT_TRUE(s.game->settings.keys.empty());
    EXPECT_TRUE(s.game->settings_screen.in_keys);
    s.frame({esc});
    EXPECT_FALSE(s.game->settings_screen.in_keys);
    ASSERT_TRUE(s.game->menu.in_settings());
    EXPECT_EQ(s.game->settings_screen.highlight, settings_row(Row::keys)) << "Keys still lit";
    s.frame({esc});
    EXPECT_EQ(s.game->menu.panel, GameMenu::Panel::pause);

    // A pad's B the same way; a click anywhere also calls the wait off.
    s.frame({Event::key_down(Key::enter)});  // Settings, lit since
    s.frame({centre_of(SettingsScreen::row_rect(settings_row(Row::keys)))});
    choose(s, Action::crafting);
    s.frame({Event::pad_down(PadButton::b)});
    EXPECT_FALSE(keys_screen(s).waiting());
    EXPECT_TRUE(s.game->settings_screen.in_keys);
    choose(s, Action::crafting);
    s.frame({Event::mouse_down(700, 50)});
    EXPECT_FALSE(keys_screen(s).waiting());
    s.frame({Event::pad_down(PadButton::b)});
    EXPECT_FALSE(s.game->settings_screen.in_keys);
    EXPECT_TRUE(s.game->settings.keys.empty());
}

TEST(KeysScreen, TheWindowsOwnKeysAreRefusedAndTheWaitGoesOn) {
    for (const char* own : {"F11", "Alt+Return", "f11"}) {
        SCOPED_TRACE(own);
        Session s;
        open_keys(s);
        choose(s, Action::jump);
        s.frame({press(own)});
        EXPECT_EQ(keys_screen(s).waiting(), Action::jump);
        EXPECT_TRUE(s.game->settings.keys.empty());
        EXPECT_EQ(keys_screen(s).line(),
                  std::string(own) + " is the window's own (fullscreen): press another key");
        s.frame({press("J")});
        EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"jump", {"J"}}}));
    }
}

TEST(KeysScreen, ANameTheFileCouldNotKeepIsRefused) {
    // Past the bound, a control character, and names that are not valid UTF-8, as SDL names a
    // key mapped to a surrogate (xmodmap's 0x0100d800) or past U+10FFFF.
    for (const std::string& name :
         {std::string(max_key_name_bytes + 1, 'x'), std::string("A\tB"),
          std::string("\xED\xA0\x80"), std::string("\xF4\x90\x80\x80"), std::string("\xFF")}) {
        SCOPED_TRACE(name);
        Session s;
        open_keys(s);
        choose(s, Action::jump);
        s.frame({press(name)});
        EXPECT_EQ(keys_screen(s).waiting(), Action::jump);
        EXPECT_TRUE(s.game->settings.keys.empty());
        EXPECT_EQ(keys_screen(s).line(), "This key cannot be bound: press another key");
    }
    Session s;
    open_keys(s);
    choose(s, Action::jump);
    s.frame({press(std::string(max_key_name_bytes, 'x'))});
    EXPECT_EQ(s.game->settings.keys,
              (Settings::Bindings{{"jump", {std::string(max_key_name_bytes, 'x')}}}))
        << "at the bound: kept";
}

TEST(KeysScreen, FromTheStartScreensPanelToo) {
    Session s;
    s.frame();
    s.frame({esc, Event::key_down(Key::enter)});
    ASSERT_EQ(s.game->menu.panel, GameMenu::Panel::settings_from_start);
    s.frame({centre_of(SettingsScreen::row_rect(settings_row(Row::keys)))});
    ASSERT_TRUE(s.game->settings_screen.in_keys);
    choose(s, Action::crafting);
    s.frame({press("C")});
    EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"crafting", {"C"}}}));
    s.frame({esc, esc});
    EXPECT_EQ(s.game->menu.panel, GameMenu::Panel::start);
    EXPECT_TRUE(s.game->start_menu.in_start_menu);
}

TEST(KeysScreen, WhileWaitingEveryKeyIsTheScreensTheMenusKeyToo) {
    Session s;
    open_keys(s);
    // Text an input method gave, with no key of its own, binds nothing.
    choose(s, Action::crafting);
    s.frame({Event::key_down(Key::other, "\xC3\xA9")});
    EXPECT_EQ(keys_screen(s).waiting(), Action::crafting);
    // The menu's key would go back; awaited, it is bound. Up and Return are keys like any other.
    s.frame({press("Escape", {Action::menu})});
    EXPECT_FALSE(keys_screen(s).waiting()) << "Esc cancels";
    EXPECT_TRUE(s.game->settings_screen.in_keys);
    choose(s, Action::crafting);
    Event p = press("P", {Action::menu});
    s.frame({p});
    EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"crafting", {"P"}}}));
    EXPECT_TRUE(s.game->settings_screen.in_keys);
    choose(s, Action::mute);
    Event up = Event::key_down(Key::up);
    up.key_name = "Up";
    s.frame({up});
    EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"crafting", {"P"}}, {"mute", {"Up"}}}));
    EXPECT_EQ(keys_screen(s).line(), "Also used by Jump");
}

TEST(KeysScreen, AKeyOfAnotherActionIsBoundTooAndTheScreenSaysWhose) {
    Session s;
    open_keys(s);
    choose(s, Action::crafting);
    s.frame({press("W")});
    EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"crafting", {"W"}}}));
    EXPECT_EQ(keys_screen(s).line(), "Also used by Jump");
    choose(s, Action::slot_2);
    s.frame({press("w")});
    EXPECT_EQ(keys_screen(s).line(), "Also used by Jump, Crafting") << "names in any case";
    EXPECT_EQ(KeysScreen::others_with(Action::jump, "W", s.game->settings.keys),
              (std::vector<Action>{Action::crafting, Action::slot_2}));
    // Any later choice lets the line go.
    choose(s, Action::mute);
    s.frame({esc});
    EXPECT_EQ(keys_screen(s).line(), "");
}

// What the file held is kept: a name the game has no action for, and a list it could not read,
// stay until the player binds that action; Reset to defaults resets the game's actions alone.
TEST(KeysScreen, ResetToDefaultsResetsTheGamesActionsAlone) {
    Session s;
    open_keys(s);
    s.game->settings.keys = {{"jump", {"J"}}, {"fly", {"F"}}};
    s.game->settings.keys_refused = {"crafting", "glide"};
    // Binding an action takes the file's refused list of it out; the others stay.
    choose(s, Action::crafting);
    s.frame({press("C")});
    EXPECT_EQ(s.game->settings.keys,
              (Settings::Bindings{{"jump", {"J"}}, {"fly", {"F"}}, {"crafting", {"C"}}}));
    EXPECT_EQ(s.game->settings.keys_refused, std::vector<std::string>{"glide"});
    s.game->settings.keys_refused = {"mute", "glide"};
    s.frame({centre_of(*KeysScreen::row_rect(KeysScreen::reset_row, 0))});
    EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"fly", {"F"}}}));
    EXPECT_EQ(s.game->settings.keys_refused, std::vector<std::string>{"glide"});
    EXPECT_EQ(keys_screen(s).line(), "Every action has its default keys");
    EXPECT_FALSE(keys_screen(s).waiting());
    // Back, by a click on its row.
    s.frame({centre_of(*KeysScreen::row_rect(KeysScreen::back_row, 0))});
    EXPECT_FALSE(s.game->settings_screen.in_keys);
    EXPECT_TRUE(s.game->menu.in_settings());
    // Reopened, the screen starts at the top again, with no line.
    s.frame({Event::key_down(Key::enter)});
    ASSERT_TRUE(s.game->settings_screen.in_keys);
    EXPECT_EQ(keys_screen(s).highlight, 0u);
    EXPECT_EQ(keys_screen(s).line(), "");
}

TEST(KeysScreen, TheListScrollsWithTheWheelAndFollowsTheLitRow) {
    Session s;
    open_keys(s);
    constexpr std::size_t last_first = action_count - KeysScreen::rows_visible;
    EXPECT_EQ(keys_screen(s).first, 0u);
    EXPECT_FALSE(KeysScreen::row_rect(KeysScreen::rows_visible, 0)) << "out of view";
    // Down past the last row shown turns the list by one.
    s.frame(std::vector<Event>(KeysScreen::rows_visible, Event::key_down(Key::down)));
    EXPECT_EQ(keys_screen(s).highlight, KeysScreen::rows_visible);
    EXPECT_EQ(keys_screen(s).first, 1u);
    // To Reset and Back, which are always shown: the list stays at its end.
    s.frame(std::vector<Event>(KeysScreen::row_count, Event::key_down(Key::down)));
    EXPECT_EQ(keys_screen(s).highlight, KeysScreen::back_row);
    EXPECT_EQ(keys_screen(s).first, last_first);
    // Up to the top.
    s.frame(std::vector<Event>(KeysScreen::row_count, Event::key_down(Key::up)));
    EXPECT_EQ(keys_screen(s).highlight, 0u);
    EXPECT_EQ(keys_screen(s).first, 0u);
    // The wheel turns the list within its ends: towards the player is further down.
    s.frame({Event::wheel_turn(-3)});
    EXPECT_EQ(keys_screen(s).first, 3u);
    s.frame({Event::wheel_turn(-100)});
    EXPECT_EQ(keys_screen(s).first, last_first);
    s.frame({Event::wheel_turn(2)});
    EXPECT_EQ(keys_screen(s).first, last_first - 2);
    s.frame({Event::wheel_turn(100)});
    EXPECT_EQ(keys_screen(s).first, 0u);
    // A click on a row turned into view chooses its action.
    s.frame({Event::wheel_turn(-static_cast<int>(last_first))});
    const Action last = static_cast<Action>(action_count - 1);
    const auto r = KeysScreen::row_rect(action_count - 1, last_first);
    ASSERT_TRUE(r);
    EXPECT_EQ(keys_screen(s).row_at(r->x + 5, r->y + 5), action_count - 1);
    s.frame({centre_of(*r)});
    EXPECT_EQ(keys_screen(s).waiting(), last);
    s.frame({press("Pause")});
    EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"menu", {"Pause"}}}));
    // The pointer moved over a row lights it.
    HeldInput over;
    over.mouse_x = r->x + 5;
    over.mouse_y = r->y - KeysScreen::row_step + 5;
    s.frame({}, over);
    s.frame({}, HeldInput{.mouse_x = over.mouse_x, .mouse_y = over.mouse_y + 1});
    EXPECT_EQ(keys_screen(s).highlight, action_count - 2);
}

TEST(KeysScreen, NothingChangesWithoutTheScreen) {
    Session s;
    enter_standing(s, "{}");
    s.frame({press("J")});
    EXPECT_FALSE(s.game->waiting_for_key());
    EXPECT_TRUE(s.game->settings.keys.empty());
    s.frame({esc, Event::key_down(Key::down), Event::key_down(Key::enter)});
    s.frame({press("J"), Event::key_down(Key::enter)});  // Return on Volume
    EXPECT_FALSE(s.game->settings_screen.in_keys);
    EXPECT_TRUE(s.game->settings.keys.empty());
}
