// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the actions: the defaults, the player's lists from the settings file, and the
// lists that cannot be used (a name SDL does not know, F11, no key, an action the game lacks).
#include "platform/key_bindings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

#include "core/binding_lists.h"
#include "printers.h"
#include "stderr_of.h"
#include "support_files.h"

using qt_test::stderr_of;

namespace {
// SDL's names of keys other than the printable ones need its keyboard, which video brings.
struct Bindings : ::testing::Test {
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }
};

const char* const file = "/home/p/.config/quarrytale/settings.json";

std::string line(const std::string& tail) {
    return std::string("quarrytale: settings ") + file + ": \"keys\": " + tail + "\n";
}
}  // namespace

TEST_F(Bindings, TheDefaultsAreTheArrowsWASDSpaceEMDigitsAndEscape) {
    const KeyBindings keys;
    const std::map<Action, std::vector<std::string>> names = {
        {Action::walk_left, {"Left", "A"}},
        {Action::walk_right, {"Right", "D"}},
        {Action::jump, {"Up", "W", "Space"}},
        {Action::crafting, {"E"}},
        {Action::mute, {"M"}},
        {Action::next_slot, {}},
        {Action::previous_slot, {}},
        {Action::menu, {"Escape"}},
    };
    for (const auto& [action, expected] : names)
        EXPECT_EQ(keys.key_names(action), expected) << action_row(action).name;
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(keys.key_names(slot_action(i)), std::vector<std::string>{std::to_string(i + 1)});
    const struct {
        SDL_Keycode key;
        ActionSet actions;
    } presses[] = {
        {SDLK_LEFT, {Action::walk_left}},
        {SDLK_a, {Action::walk_left}},
        {SDLK_RIGHT, {Action::walk_right}},
        {SDLK_d, {Action::walk_right}},
        {SDLK_UP, {Action::jump}},
        {SDLK_w, {Action::jump}},
        {SDLK_SPACE, {Action::jump}},
        {SDLK_e, {Action::crafting}},
        {SDLK_m, {Action::mute}},
        {SDLK_1, {Action::slot_1}},
        {SDLK_5, {Action::slot_5}},
        {SDLK_9, {Action::slot_9}},
        {SDLK_ESCAPE, {Action::menu}},
        {SDLK_0, {}},
        {SDLK_s, {}},
        {SDLK_DOWN, {}},
        {SDLK_LCTRL, {}},
        {SDLK_RETURN, {}},
        {SDLK_F11, {}},
        {SDLK_KP_1, {}},
    };
    for (const auto& p : presses)
        EXPECT_EQ(keys.actions_of(p.key), p.actions) << SDL_GetKeyName(p.key);
    // Nothing differs from the defaults: nothing for the file.
    EXPECT_TRUE(keys.to_settings().empty());
}

TEST_F(Bindings, ThePlayersListsReplaceTheDefaultsOrAreToldAndLeft) {
    const struct {
        const char* what;
        Settings::Bindings bound;
        std::map<Action, std::vector<std::string>> keys;  // the actions looked at
        std::string err;
    } cases[] = {
        {"a list of its own", {{"jump", {"K"}}}, {{Action::jump, {"K"}}}, ""},
        {"names in any case, one twice",
         {{"jump", {"space", "Up", "w", "W"}}},
         {{Action::jump, {"Space", "Up", "W"}}},
         ""},
        {"keys SDL names in words",
         {{"walk_left", {"Keypad 4", "Left Shift"}}, {"next_slot", {"PageDown"}}},
         {{Action::walk_left, {"Keypad 4", "Left Shift"}}, {Action::next_slot, {"PageDown"}}},
         ""},
        {"a key on two actions",
         {{"jump", {"Space"}}, {"crafting", {"Space", "E"}}},
         {{Action::jump, {"Space"}}, {Action::crafting, {"Space", "E"}}},
         ""},
        {"an action with no default keys bound to none",
         {{"next_slot", {}}},
         {{Action::next_slot, {}}},
         ""},
        {"a name SDL does not know",
         {{"jump", {"W", "Jmup"}}, {"mute", {"N"}}},
         {{Action::jump, {"Up", "W", "Space"}}, {Action::mute, {"N"}}},
         line(R"("jump": SDL knows no key "Jmup"; using Up, W, Space)")},
        {"an empty name",
         {{"crafting", {""}}},
         {{Action::crafting, {"E"}}},
         line(R"("crafting": SDL knows no key ""; using E)")},
        {"no key at all",
         {{"walk_right", {}}},
         {{Action::walk_right, {"Right", "D"}}},
         line(R"("walk_right": no key; using Right, D)")},
        {"F11, the window's own",
         {{"menu", {"F11"}}},
         {{Action::menu, {"Escape"}}},
         line(R"("menu": F11 is the window's own (fullscreen) and cannot be bound; using Escape)")},
        {"an action the game does not have",
         {{"fly", {"F"}}, {"jump", {"J"}}},
         {{Action::jump, {"J"}}},
         line(R"("fly" is no action of the game; it is left as it is)")},
        {"each list told on its own line",
         {{"jump", {"?nothing"}}, {"crafting", {}}},
         {{Action::jump, {"Up", "W", "Space"}}, {Action::crafting, {"E"}}},
         line(R"("jump": SDL knows no key "?nothing"; using Up, W, Space)") +
             line(R"("crafting": no key; using E)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyBindings keys;
        const std::string err =
            stderr_of([&] { keys = KeyBindings::from_settings(c.bound, file); });
        EXPECT_EQ(err, c.err);
        for (const auto& [action, names] : c.keys)
            EXPECT_EQ(keys.key_names(action), names) << action_row(action).name;
    }
}

// The gamepad's buttons the same way: each action's default buttons, the lists of "pad" in their
// place by SDL's names in any case, and a list that cannot be used told and left at its default.
TEST_F(Bindings, ThePadsListsReplaceTheDefaultButtonsOrAreToldAndLeft) {
    const KeyBindings defaults;
    const std::map<Action, std::vector<std::string>> default_names = {
        {Action::walk_left, {"dpleft"}},
        {Action::walk_right, {"dpright"}},
        {Action::jump, {"a"}},
        {Action::crafting, {"y"}},
        {Action::mute, {}},
        {Action::next_slot, {"rightshoulder"}},
        {Action::previous_slot, {"leftshoulder"}},
        {Action::menu, {"start"}},
        {Action::mine, {"righttrigger"}},
        {Action::place, {"lefttrigger", "x"}},
    };
    for (const auto& [action, names] : default_names)
        EXPECT_EQ(defaults.button_names(action), names) << action_row(action).name;
    EXPECT_EQ(defaults.actions_of(PadButton::x), ActionSet{Action::place});
    EXPECT_EQ(defaults.actions_of(PadButton::b), ActionSet{});

    const auto pad_line = [](const std::string& tail) {
        return std::string("quarrytale: settings ") + file + ": \"pad\": " + tail + "\n";
    };
    const struct {
        const char* what;
        Settings::Bindings pad;
        std::map<Action, std::vector<std::string>> buttons;
        std::vector<std::pair<PadButton, ActionSet>> presses;
        std::string err;
    } cases[] = {
        {"B jumps, A no longer",
         {{"jump", {"b"}}},
         {{Action::jump, {"b"}}},
         {{PadButton::b, {Action::jump}}, {PadButton::a, {}}},
         ""},
        {"names in any case, one twice, a trigger",
         {{"crafting", {"LeftShoulder", "leftshoulder", "RIGHTTRIGGER"}}},
         {{Action::crafting, {"leftshoulder", "righttrigger"}}},
         {{PadButton::left_shoulder, {Action::previous_slot, Action::crafting}},
          {PadButton::right_trigger, {Action::crafting, Action::mine}},
          {PadButton::y, {}}},
         ""},
        {"a button to an action with none by default",
         {{"mute", {"guide"}}},
         {{Action::mute, {"guide"}}},
         {{PadButton::guide, {Action::mute}}},
         ""},
        {"a name that is no button's",
         {{"jump", {"a", "z"}}},
         {{Action::jump, {"a"}}},
         {{PadButton::a, {Action::jump}}},
         pad_line(R"("jump": SDL knows no gamepad button "z"; using a)")},
        {"no button at all",
         {{"place", {}}},
         {{Action::place, {"lefttrigger", "x"}}},
         {},
         pad_line(R"("place": no button; using lefttrigger, x)")},
        {"an action the game does not have",
         {{"fly", {"a"}}},
         {},
         {{PadButton::a, {Action::jump}}},
         pad_line(R"("fly" is no action of the game; it is left as it is)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyBindings keys;
        const std::string err =
            stderr_of([&] { keys = KeyBindings::from_settings({}, file, c.pad); });
        EXPECT_EQ(err, c.err);
        for (const auto& [action, names] : c.buttons)
            EXPECT_EQ(keys.button_names(action), names) << action_row(action).name;
        for (const auto& [button, actions] : c.presses)
            EXPECT_EQ(keys.actions_of(button), actions) << pad_button_row(button).name;
        EXPECT_EQ(keys.key_names(Action::jump), defaults.key_names(Action::jump)) << "keys stay";
    }
}

// A change of "pad" on the keys screen applies only the lists that changed, as one of "keys"
// does; one that cannot be used keeps the old buttons and is taken back out of the settings.
TEST_F(Bindings, FollowedBindingsTakeTheSettingsChangesAndRefuseWhatCannotBeUsed) {
    Settings s;
    s.pad = {{"mute", {"nope"}}};
    std::string err = stderr_of([&] {
        FollowedBindings followed(s, file);
        EXPECT_EQ(followed.bindings().button_names(Action::mute), std::vector<std::string>{});
        EXPECT_FALSE(followed.follow(s)) << "nothing changed";
        s.pad.emplace_back("jump", std::vector<std::string>{"b"});
        s.keys = {{"crafting", {"C"}}};
        EXPECT_TRUE(followed.follow(s));
        EXPECT_EQ(followed.bindings().actions_of(PadButton::b), ActionSet{Action::jump});
        EXPECT_EQ(followed.bindings().actions_of(SDLK_c), ActionSet{Action::crafting});
        const Settings before = s;
        s.pad[1].second = {"zz"};
        EXPECT_TRUE(followed.follow(s));
        EXPECT_EQ(s, before) << "the list taken back out";
        EXPECT_EQ(followed.bindings().actions_of(PadButton::b), ActionSet{Action::jump});
        EXPECT_FALSE(followed.follow(s));
    });
    EXPECT_EQ(err, std::string("quarrytale: settings ") + file +
                       ": \"pad\": \"mute\": SDL knows no gamepad button \"nope\"; using no "
                       "button\nquarrytale: cannot bind \"jump\": SDL knows no gamepad button "
                       "\"zz\"; the buttons stay as they were\n");
}

// What the keys screen shows: the keys and buttons in force under SDL's names (as typed in any
// case in the file), a list that could not be used as what is used in its place, marked, until
// the action is bound anew; Escape always the menu's, the keys bound to it beside it.
TEST_F(Bindings, WhatIsInForceIsShownUnderSdlsNamesWithTheUnusableListsMarked) {
    Settings settings;
    settings.keys = {{"walk_left", {"Nope"}},
                     {"mute", {"F11"}},
                     {"jump", {"up", "w", "SPACE"}},
                     {"menu", {"P"}}};
    settings.pad = {{"jump", {"zz"}}};
    std::optional<FollowedBindings> followed;
    const std::string err = stderr_of([&] { followed.emplace(settings, file); });
    EXPECT_EQ(qt_test::line_count(err), 3) << err;
    const BindingsInForce shown = followed->bindings().in_force();
    const auto of = [&](Action a) { return shown[static_cast<std::size_t>(a)]; };
    EXPECT_EQ(of(Action::walk_left), (BoundNames{{"Left", "A"}, {"dpleft"}, true, false}));
    EXPECT_EQ(of(Action::mute), (BoundNames{{"M"}, {}, true, false}));
    EXPECT_EQ(of(Action::jump), (BoundNames{{"Up", "W", "Space"}, {"a"}, false, true}));
    EXPECT_EQ(of(Action::menu), (BoundNames{{"Escape", "P"}, {"start"}, false, false}));
    EXPECT_EQ(followed->bindings().actions_of(SDLK_ESCAPE), ActionSet{Action::menu});
    EXPECT_EQ(followed->bindings().actions_of(SDLK_p), ActionSet{Action::menu});
    // As the rows show them.
    const struct {
        Action action;
        const char* keys;
        const char* buttons;
    } rows[] = {
        {Action::walk_left, "* Left, A", "D-pad left"},
        {Action::mute, "* M", "No button"},
        {Action::jump, "Up, W, Space", "* A"},
        {Action::menu, "Escape, P", "Start"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(action_row(r.action).name);
        EXPECT_EQ(shown_keys(r.action, settings, &shown), r.keys);
        EXPECT_EQ(shown_buttons(r.action, settings, &shown), r.buttons);
    }
    EXPECT_TRUE(any_unusable(settings, &shown));
    // Bound anew on the keys screen, the list is in force and no longer marked.
    bind_key(settings, Action::walk_left, "J");
    bind_key(settings, Action::mute, "K");
    bind_button(settings, Action::jump, PadButton::b);
    EXPECT_TRUE(followed->follow(settings));
    const BindingsInForce now = followed->bindings().in_force();
    EXPECT_EQ(now[static_cast<std::size_t>(Action::walk_left)],
              (BoundNames{{"J"}, {"dpleft"}, false, false}));
    EXPECT_FALSE(any_unusable(settings, &now));
    // Escape bound to the menu among other keys is there once.
    KeyBindings keys;
    std::string why;
    ASSERT_TRUE(keys.set(Action::menu, {"Q", "Escape"}, why));
    EXPECT_EQ(keys.key_names(Action::menu), (std::vector<std::string>{"Q", "Escape"}));
}

TEST_F(Bindings, AKeyOnTwoActionsGivesBothAndAKeyLeftByItsActionGivesNone) {
    const KeyBindings keys = KeyBindings::from_settings(
        {{"jump", {"Space"}}, {"crafting", {"Space", "E"}}, {"slot_1", {"Space", "1"}}}, file);
    EXPECT_EQ(keys.actions_of(SDLK_SPACE),
              (ActionSet{Action::jump, Action::crafting, Action::slot_1}));
    EXPECT_EQ(keys.actions_of(SDLK_w), ActionSet{});
    EXPECT_EQ(keys.actions_of(SDLK_UP), ActionSet{});
}

TEST_F(Bindings, SetResetAndWhatTheFileKeeps) {
    KeyBindings keys;
    std::string why;
    ASSERT_TRUE(keys.set(Action::jump, {"K", "Space"}, why));
    ASSERT_TRUE(keys.set(Action::mute, {"M"}, why));  // its default: nothing to keep
    EXPECT_EQ(keys.to_settings(), (Settings::Bindings{{"jump", {"K", "Space"}}}));
    // Refused: nothing changes.
    EXPECT_FALSE(keys.set(Action::jump, {"F11"}, why));
    EXPECT_NE(why.find("F11"), std::string::npos);
    EXPECT_FALSE(keys.set(Action::jump, {}, why));
    EXPECT_FALSE(keys.set(Action::jump, {"Nope"}, why));
    EXPECT_EQ(keys.key_names(Action::jump), (std::vector<std::string>{"K", "Space"}));
    // What the file keeps reads back as the same bindings, silently.
    std::string err;
    const KeyBindings back = [&] {
        KeyBindings out;
        err = stderr_of([&] { out = KeyBindings::from_settings(keys.to_settings(), file); });
        return out;
    }();
    EXPECT_EQ(err, "");
    EXPECT_EQ(back, keys);
    keys.reset();
    EXPECT_EQ(keys, KeyBindings());
}

TEST_F(Bindings, AChangeOnTheKeysScreenAppliesOnlyTheListsThatChanged) {
    struct Case {
        const char* what;
        Settings::Bindings before, after;
        bool usable;
        std::vector<std::pair<SDL_Keycode, ActionSet>> then;
    };
    const Case cases[] = {
        {"J in place of Jump's keys",
         {},
         {{"jump", {"J"}}},
         true,
         {{SDLK_j, {Action::jump}}, {SDLK_UP, {}}, {SDLK_w, {}}}},
        {"reset: the defaults back",
         {{"jump", {"J"}}, {"crafting", {"W"}}},
         {},
         true,
         {{SDLK_j, {}}, {SDLK_UP, {Action::jump}}, {SDLK_e, {Action::crafting}}}},
        {"a key on two actions does both",
         {},
         {{"crafting", {"W"}}},
         true,
         {{SDLK_w, {Action::jump, Action::crafting}}, {SDLK_e, {}}}},
        {"a list the file held that cannot be used is left as it was",
         {{"mute", {"Nope"}}},
         {{"mute", {"Nope"}}, {"jump", {"J"}}},
         true,
         {{SDLK_j, {Action::jump}}, {SDLK_m, {Action::mute}}}},
        {"a name SDL does not know keeps the old keys",
         {{"jump", {"J"}}},
         {{"jump", {"Nope"}}, {"crafting", {"K"}}},
         false,
         {{SDLK_j, {Action::jump}}, {SDLK_k, {}}, {SDLK_e, {Action::crafting}}}},
        {"F11 keeps the old keys", {}, {{"jump", {"F11"}}}, false, {{SDLK_UP, {Action::jump}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyBindings keys;
        const std::string err =
            stderr_of([&] { keys = KeyBindings::from_settings(c.before, file); });
        std::string why;
        EXPECT_EQ(keys.apply_change(c.before, c.after, why), c.usable);
        EXPECT_EQ(why.empty(), c.usable) << why;
        for (const auto& [key, actions] : c.then) {
            SCOPED_TRACE(SDL_GetKeyName(key));
            EXPECT_EQ(keys.actions_of(key), actions);
        }
    }
}
