// SPDX-License-Identifier: GPL-3.0-or-later
// The keys screen, reached from the settings screen: an action chosen and a key pressed make
// that key its only key, kept in the settings' "keys" as the file keeps them (only the lists
// that differ from the defaults, in the order of the actions), and a gamepad's button the same
// in "pad"; Esc (or a pad's Start, or a click) calls the wait off; F11 and Alt+Return are refused
// and the wait goes on, as is a name the file could not keep; a key or button of another action
// is bound too and said so; Reset to defaults resets the game's actions in "keys" and "pad"; the
// list scrolls.
#include <gtest/gtest.h>

#include <set>

#include "core/binding_lists.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
const Event esc = Event::key_down(Key::escape);

// A press of the key SDL calls `name`, with the actions `does` (what SdlInput gives it).
Event press(const std::string& name, ActionSet does = {}) {
    Event e = Event::key_down(Key::other);
    e.key_name = name;
    e.actions = does;
    return e;
}

// In a world, Esc, Settings, Keys: the keys screen with its first row lit.
void open_keys(Session& s) {
    enter_standing(s, "{}");
    s.frame({esc});
    choose(s, MenuId::settings);
    ASSERT_EQ(s.game->top(), ScreenId::settings);
    choose(s, MenuId::keys);
    ASSERT_EQ(s.game->top(), ScreenId::keys);
}
const KeysScreen& keys_screen(const Session& s) {
    return s.game->keys_screen;
}
// Lights the row of `action` by Up and Down and chooses it by Return.
void choose_action(Session& s, Action action) {
    s.frame(keys_to_choose(*s.game, bind_item(action)));
    ASSERT_EQ(keys_screen(s).waiting(), action);
}
}  // namespace

TEST(KeysScreen, EveryActionHasANameOfItsOwn) {
    std::set<std::string> seen;
    for (const ActionRow& row : action_rows) {
        const std::string name(row.label);
        EXPECT_FALSE(name.empty()) << row.name;
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
    EXPECT_EQ(action_row(Action::walk_left).label, "Walk left");
    EXPECT_EQ(action_row(Action::slot_9).label, "Slot 9");
    EXPECT_EQ(action_row(Action::previous_slot).label, "Previous slot");
    EXPECT_EQ(keys_text(Action::jump, {}), "Up, W, Space");
    EXPECT_EQ(keys_text(Action::next_slot, {}), "No key");
    EXPECT_EQ(buttons_text(Action::jump, {}), "A");
    EXPECT_EQ(buttons_text(Action::place, {}), "LT, X");
    EXPECT_EQ(buttons_text(Action::mute, {}), "No button");
    EXPECT_EQ(buttons_text(Action::jump, {{"jump", {"dpleft", "nope"}}}), "D-pad left, nope");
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
        choose_action(s, c.action);
        EXPECT_TRUE(s.game->waiting_for_key());
        EXPECT_EQ(keys_screen(s).line(), "Press a key or a button for " +
                                             std::string(action_row(c.action).label) +
                                             " (Esc or Start cancels)");
        s.frame({press(c.key)});
        EXPECT_EQ(s.game->settings.keys, c.after);
        EXPECT_TRUE(s.game->settings.pad.empty()) << "a key binds no button";
        EXPECT_FALSE(keys_screen(s).waiting());
        EXPECT_FALSE(s.game->waiting_for_key());
        EXPECT_EQ(s.game->top(), ScreenId::keys) << "the keys screen stays";
        EXPECT_EQ(keys_screen(s).line(), "") << "the key is no other action's";
    }
}

TEST(KeysScreen, AButtonPressedBindsItAsTheFileKeepsItAndAKeyStaysAsItWas) {
    struct Case {
        const char* what;
        Settings::Bindings before;
        Action action;
        PadButton button;
        Settings::Bindings after;
        const char* line;
    };
    const Case cases[] = {
        {"B in place of A", {}, Action::jump, PadButton::b, {{"jump", {"b"}}}, ""},
        {"a trigger",
         {},
         Action::crafting,
         PadButton::left_trigger,
         {{"crafting", {"lefttrigger"}}},
         "Also used by Place"},
        {"the default itself is not kept", {{"jump", {"b"}}}, Action::jump, PadButton::a, {}, ""},
        {"in the order of the actions",
         {{"walk_left", {"x"}}, {"menu", {"back"}}},
         Action::mute,
         PadButton::guide,
         {{"walk_left", {"x"}}, {"mute", {"guide"}}, {"menu", {"back"}}},
         ""},
        {"a button of another action",
         {},
         Action::mute,
         PadButton::a,
         {{"mute", {"a"}}},
         "Also used by Jump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        open_keys(s);
        s.game->settings.pad = c.before;
        choose_action(s, c.action);
        s.frame({Event::pad_down(c.button)});
        EXPECT_EQ(s.game->settings.pad, c.after);
        EXPECT_TRUE(s.game->settings.keys.empty()) << "a button binds no key";
        EXPECT_FALSE(keys_screen(s).waiting());
        EXPECT_EQ(s.game->top(), ScreenId::keys);
        EXPECT_EQ(keys_screen(s).line(), c.line);
    }
}

TEST(KeysScreen, EscCancelsTheWaitThenGoesBackToTheSettingsThenThePanel) {
    Session s;
    open_keys(s);
    choose_action(s, Action::jump);
    s.frame({esc});
    EXPECT_FALSE(keys_screen(s).waiting());
    EXPECT_EQ(keys_screen(s).line(), "");
    EXPECT_TRUE(s.game->settings.keys.empty());
    EXPECT_EQ(s.game->top(), ScreenId::keys);
    s.frame({esc});
    ASSERT_EQ(s.game->top(), ScreenId::settings);
    EXPECT_EQ(lit_item(*s.game), MenuId::keys) << "Keys still lit";
    s.frame({esc});
    EXPECT_EQ(s.game->top(), ScreenId::pause);

    // A pad's Start the same way; a click anywhere also calls the wait off; B, not waiting, goes
    // back.
    s.frame({Event::key_down(Key::enter)});  // Settings, lit since
    choose(s, MenuId::keys);
    choose_action(s, Action::crafting);
    s.frame({Event::pad_down(PadButton::start)});
    EXPECT_FALSE(keys_screen(s).waiting());
    EXPECT_EQ(s.game->top(), ScreenId::keys);
    choose_action(s, Action::crafting);
    s.frame({Event::mouse_down(700, 50)});
    EXPECT_FALSE(keys_screen(s).waiting());
    s.frame({Event::pad_down(PadButton::b)});
    EXPECT_EQ(s.game->top(), ScreenId::settings);
    EXPECT_TRUE(s.game->settings.keys.empty());
    EXPECT_TRUE(s.game->settings.pad.empty());
}

TEST(KeysScreen, TheWindowsOwnKeysAreRefusedAndTheWaitGoesOn) {
    for (const char* own : {"F11", "Alt+Return", "f11"}) {
        SCOPED_TRACE(own);
        Session s;
        open_keys(s);
        choose_action(s, Action::jump);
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
        choose_action(s, Action::jump);
        s.frame({press(name)});
        EXPECT_EQ(keys_screen(s).waiting(), Action::jump);
        EXPECT_TRUE(s.game->settings.keys.empty());
        EXPECT_EQ(keys_screen(s).line(), "This key cannot be bound: press another key");
    }
    Session s;
    open_keys(s);
    choose_action(s, Action::jump);
    s.frame({press(std::string(max_key_name_bytes, 'x'))});
    EXPECT_EQ(s.game->settings.keys,
              (Settings::Bindings{{"jump", {std::string(max_key_name_bytes, 'x')}}}))
        << "at the bound: kept";
}

TEST(KeysScreen, FromTheStartScreensPanelToo) {
    Session s;
    s.frame();
    s.frame({esc});
    choose(s, MenuId::settings);
    ASSERT_EQ(s.game->top(), ScreenId::settings);
    choose(s, MenuId::keys);
    ASSERT_EQ(s.game->top(), ScreenId::keys);
    choose_action(s, Action::crafting);
    s.frame({press("C")});
    EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"crafting", {"C"}}}));
    s.frame({esc, esc});
    EXPECT_EQ(s.game->top(), ScreenId::start_panel);
    EXPECT_TRUE(s.game->showing(ScreenId::start));
}

TEST(KeysScreen, WhileWaitingEveryKeyIsTheScreensTheMenusKeyToo) {
    Session s;
    open_keys(s);
    // Text an input method gave, with no key of its own, binds nothing.
    choose_action(s, Action::crafting);
    s.frame({Event::key_down(Key::other, "\xC3\xA9")});
    EXPECT_EQ(keys_screen(s).waiting(), Action::crafting);
    // The menu's key would go back; awaited, it is bound. Up and Return are keys like any other.
    s.frame({press("Escape", {Action::menu})});
    EXPECT_FALSE(keys_screen(s).waiting()) << "Esc cancels";
    EXPECT_EQ(s.game->top(), ScreenId::keys);
    choose_action(s, Action::crafting);
    Event p = press("P", {Action::menu});
    s.frame({p});
    EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"crafting", {"P"}}}));
    EXPECT_EQ(s.game->top(), ScreenId::keys);
    choose_action(s, Action::mute);
    Event up = Event::key_down(Key::up);
    up.key_name = "Up";
    s.frame({up});
    EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"crafting", {"P"}}, {"mute", {"Up"}}}));
    EXPECT_EQ(keys_screen(s).line(), "Also used by Jump");
}

TEST(KeysScreen, AKeyOfAnotherActionIsBoundTooAndTheScreenSaysWhose) {
    Session s;
    open_keys(s);
    choose_action(s, Action::crafting);
    s.frame({press("W")});
    EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"crafting", {"W"}}}));
    EXPECT_EQ(keys_screen(s).line(), "Also used by Jump");
    choose_action(s, Action::slot_2);
    s.frame({press("w")});
    EXPECT_EQ(keys_screen(s).line(), "Also used by Jump, Crafting") << "names in any case";
    EXPECT_EQ(others_with(Action::jump, "W", s.game->settings.keys),
              (std::vector<Action>{Action::crafting, Action::slot_2}));
    // Any later choice lets the line go.
    choose_action(s, Action::mute);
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
    s.game->settings.pad = {{"jump", {"b"}}, {"fly", {"y"}}};
    s.game->settings.pad_refused = {"mine", "glide"};
    // Binding an action takes the file's refused list of it out; the others stay.
    choose_action(s, Action::crafting);
    s.frame({press("C")});
    EXPECT_EQ(s.game->settings.keys,
              (Settings::Bindings{{"jump", {"J"}}, {"fly", {"F"}}, {"crafting", {"C"}}}));
    EXPECT_EQ(s.game->settings.keys_refused, std::vector<std::string>{"glide"});
    choose_action(s, Action::mine);
    s.frame({Event::pad_down(PadButton::x)});
    EXPECT_EQ(s.game->settings.pad,
              (Settings::Bindings{{"jump", {"b"}}, {"fly", {"y"}}, {"mine", {"x"}}}));
    EXPECT_EQ(s.game->settings.pad_refused, std::vector<std::string>{"glide"});
    s.game->settings.keys_refused = {"mute", "glide"};
    s.game->settings.pad_refused = {"jump", "glide"};
    choose(s, MenuId::reset_keys);
    EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"fly", {"F"}}}));
    EXPECT_EQ(s.game->settings.keys_refused, std::vector<std::string>{"glide"});
    EXPECT_EQ(s.game->settings.pad, (Settings::Bindings{{"fly", {"y"}}}));
    EXPECT_EQ(s.game->settings.pad_refused, std::vector<std::string>{"glide"});
    EXPECT_EQ(keys_screen(s).line(), "Every action has its default keys and buttons");
    EXPECT_FALSE(keys_screen(s).waiting());
    // Back, by a click on its row.
    choose(s, MenuId::back);
    EXPECT_EQ(s.game->top(), ScreenId::settings);
    // Reopened, the screen starts at the top again, with no line.
    s.frame({Event::key_down(Key::enter)});
    ASSERT_EQ(s.game->top(), ScreenId::keys);
    EXPECT_EQ(lit_item(*s.game), bind_item(Action::walk_left));
    EXPECT_EQ(top_menu(*s.game).first, 0u);
    EXPECT_EQ(keys_screen(s).line(), "");
}

TEST(KeysScreen, TheListScrollsWithTheWheelAndFollowsTheLitRow) {
    Session s;
    open_keys(s);
    const Menu& menu = top_menu(*s.game);
    const MenuLayout at_open = menu.layout();
    const std::size_t shown = at_open.shown;
    const std::size_t last_first = at_open.list_rows - shown;
    ASSERT_EQ(at_open.list_rows, action_count) << "a row for each action";
    ASSERT_LT(shown, action_count) << "the list scrolls";
    EXPECT_EQ(menu.first, 0u);
    EXPECT_FALSE(at_open.rows[shown]) << "out of view";
    // Down past the last row shown turns the list by one.
    s.frame(std::vector<Event>(shown, Event::key_down(Key::down)));
    EXPECT_EQ(menu.lit, shown);
    EXPECT_EQ(menu.first, 1u);
    // To Reset and Back, which are always shown: the list stays at its end.
    s.frame(keys_to(*s.game, MenuId::back));
    EXPECT_EQ(lit_item(*s.game), MenuId::back);
    EXPECT_EQ(menu.first, last_first);
    // Up to the top.
    s.frame(keys_to(*s.game, bind_item(Action::walk_left)));
    EXPECT_EQ(menu.first, 0u);
    // The wheel turns the list within its ends: towards the player is further down.
    s.frame({Event::wheel_turn(-3)});
    EXPECT_EQ(menu.first, 3u);
    s.frame({Event::wheel_turn(-100)});
    EXPECT_EQ(menu.first, last_first);
    s.frame({Event::wheel_turn(2)});
    EXPECT_EQ(menu.first, last_first - 2);
    s.frame({Event::wheel_turn(100)});
    EXPECT_EQ(menu.first, 0u);
    // A click on a row turned into view chooses its action.
    s.frame({Event::wheel_turn(-static_cast<int>(last_first))});
    const auto r = menu.rect_of(bind_item(Action::menu));
    ASSERT_TRUE(r);
    EXPECT_EQ(menu.item_at(r->x + 5, r->y + 5), menu.index_of(bind_item(Action::menu)));
    s.frame({press_item(*s.game, bind_item(Action::menu))});
    EXPECT_EQ(keys_screen(s).waiting(), Action::menu);
    s.frame({press("Pause")});
    EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"menu", {"Pause"}}}));
    // The pointer moved over a row lights it.
    const Rect above = *menu.rect_of(bind_item(Action::previous_slot));
    HeldInput over;
    over.mouse_x = above.x + 5;
    over.mouse_y = above.y + 5;
    s.frame({}, over);
    s.frame({}, HeldInput{.mouse_x = over.mouse_x, .mouse_y = over.mouse_y + 1});
    EXPECT_EQ(lit_item(*s.game), bind_item(Action::previous_slot));
}

TEST(KeysScreen, NothingChangesWithoutTheScreen) {
    Session s;
    enter_standing(s, "{}");
    s.frame({press("J")});
    EXPECT_FALSE(s.game->waiting_for_key());
    EXPECT_TRUE(s.game->settings.keys.empty());
    s.frame({esc});
    choose(s, MenuId::settings);
    s.frame({press("J"), Event::key_down(Key::enter)});  // Return on Volume
    EXPECT_EQ(s.game->top(), ScreenId::settings);
    EXPECT_TRUE(s.game->settings.keys.empty());
}

// The rows show the keys and buttons in force (the platform's names, Game::bindings_in_force), a
// list the file held that could not be used marked before what is used instead, and a list the
// file could not even read marked too; the line under the list says what the mark means, and
// while the menu's row is lit that Esc is always the menu's.
TEST(KeysScreen, TheRowsShowWhatIsInForceWithTheUnusableListsMarked) {
    Session s;
    s.game->settings.keys_refused = {"crafting"};
    s.game->settings.keys = {{"menu", {"P"}}};
    BindingsInForce in_force;
    for (const ActionRow& row : action_rows)
        in_force[static_cast<std::size_t>(row.action)] = {keys_of(row.action, {}),
                                                          buttons_of(row.action, {})};
    in_force[static_cast<std::size_t>(Action::walk_left)].keys_unusable = true;
    in_force[static_cast<std::size_t>(Action::menu)].keys = {"Escape", "P"};
    s.game->bindings_in_force = in_force;
    open_keys(s);
    const std::string mark_line =
        "* The settings file's list could not be used: these are used instead";
    EXPECT_EQ(keys_screen(s).line(), mark_line);
    EXPECT_EQ(top_menu(*s.game).notice, mark_line);
    const struct {
        Action action;
        const char* keys;
    } rows[] = {
        {Action::walk_left, "* Left, A"},
        {Action::crafting, "* E"},
        {Action::jump, "Up, W, Space"},
        {Action::menu, "Escape, P"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(shown_keys(r.action, s.game->settings, &*s.game->bindings_in_force), r.keys)
            << action_row(r.action).name;
    EXPECT_EQ(shown_keys(Action::crafting, s.game->settings, nullptr), "* E")
        << "as the settings list them";
    EXPECT_EQ(shown_keys(Action::menu, s.game->settings, nullptr), "Escape, P");
    // The menu's row lit: Esc is always the menu's.
    s.frame(keys_to(*s.game, bind_item(Action::menu)));
    EXPECT_EQ(top_menu(*s.game).notice,
              "Esc always opens and closes the menu; keys bound here work beside it");
    // Off it again, and with nothing marked, the line is empty.
    s.frame(keys_to(*s.game, bind_item(Action::jump)));
    EXPECT_EQ(top_menu(*s.game).notice, mark_line);
    s.game->bindings_in_force.reset();
    s.game->settings.keys_refused.clear();
    s.frame();
    EXPECT_EQ(top_menu(*s.game).notice, "");
}
