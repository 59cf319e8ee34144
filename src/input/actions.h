// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/pad_buttons.h"

// What the player's keys and a gamepad's buttons do on the world screen (and, for crafting and
// mute, on the crafting screen). Each action has a list of keys and a list of buttons; a key or a
// button may be on several lists, and a press of it then does every one of its actions. On the
// start screen no action fires: every key types.
enum class Action {
    walk_left,
    walk_right,
    jump,
    crafting,
    mute,
    slot_1,
    slot_2,
    slot_3,
    slot_4,
    slot_5,
    slot_6,
    slot_7,
    slot_8,
    slot_9,
    next_slot,
    previous_slot,
    menu,
    mine,
    place,
    count
};

inline constexpr std::size_t action_count = static_cast<std::size_t>(Action::count);

// One action: its name in the settings file ("keys" and "pad"), its name as the keys screen
// shows it, its keys when the player bound none, by the names SDL gives them (SDL_GetKeyName),
// and its buttons when the player bound none, by SDL's names of them (input/pad_buttons.h). The
// mouse wheel selects the next and previous slot too, whatever keys those have; mining and
// placing act where the pointer is (a key's) or the gamepad's cursor (a button's), as the mouse's
// buttons do.
struct ActionRow {
    Action action;
    std::string_view name;
    std::string_view label;
    std::array<std::string_view, 3> keys;     // empty names are no key
    std::array<std::string_view, 2> buttons;  // empty names are no button
};

// Every action, in the order of Action and of the settings file's "keys" and "pad".
inline constexpr ActionRow action_rows[] = {
    {Action::walk_left, "walk_left", "Walk left", {"Left", "A"}, {"dpleft"}},
    {Action::walk_right, "walk_right", "Walk right", {"Right", "D"}, {"dpright"}},
    {Action::jump, "jump", "Jump", {"Up", "W", "Space"}, {"a"}},
    {Action::crafting, "crafting", "Crafting", {"E"}, {"y"}},
    {Action::mute, "mute", "Mute", {"M"}, {}},
    {Action::slot_1, "slot_1", "Slot 1", {"1"}, {}},
    {Action::slot_2, "slot_2", "Slot 2", {"2"}, {}},
    {Action::slot_3, "slot_3", "Slot 3", {"3"}, {}},
    {Action::slot_4, "slot_4", "Slot 4", {"4"}, {}},
    {Action::slot_5, "slot_5", "Slot 5", {"5"}, {}},
    {Action::slot_6, "slot_6", "Slot 6", {"6"}, {}},
    {Action::slot_7, "slot_7", "Slot 7", {"7"}, {}},
    {Action::slot_8, "slot_8", "Slot 8", {"8"}, {}},
    {Action::slot_9, "slot_9", "Slot 9", {"9"}, {}},
    {Action::next_slot, "next_slot", "Next slot", {}, {"rightshoulder"}},
    {Action::previous_slot, "previous_slot", "Previous slot", {}, {"leftshoulder"}},
    {Action::menu, "menu", "Menu", {"Escape"}, {"start"}},
    {Action::mine, "mine", "Mine", {}, {"righttrigger"}},
    {Action::place, "place", "Place", {}, {"lefttrigger", "x"}},
};
static_assert(std::size(action_rows) == action_count, "one row per action");
static_assert([] {
    for (std::size_t i = 0; i < action_count; ++i)
        if (action_rows[i].action != static_cast<Action>(i)) return false;
    return true;
}());

constexpr const ActionRow& action_row(Action a) {
    return action_rows[static_cast<std::size_t>(a)];
}

// The action of a settings file's name; none for a name no action has.
constexpr std::optional<Action> action_named(std::string_view name) {
    for (const ActionRow& row : action_rows)
        if (row.name == name) return row.action;
    return std::nullopt;
}

// The action's keys when the player bound none.
inline std::vector<std::string> default_keys(Action a) {
    std::vector<std::string> out;
    for (const std::string_view k : action_row(a).keys)
        if (!k.empty()) out.emplace_back(k);
    return out;
}

// The action's buttons when the player bound none, by SDL's names.
inline std::vector<std::string> default_buttons(Action a) {
    std::vector<std::string> out;
    for (const std::string_view b : action_row(a).buttons)
        if (!b.empty()) out.emplace_back(b);
    return out;
}

// The slot action of slot `i` (0-based, below 9).
constexpr Action slot_action(int i) {
    return static_cast<Action>(static_cast<int>(Action::slot_1) + i);
}

// Actions, any number of them: what one key press stands for.
class ActionSet {
  public:
    constexpr ActionSet() = default;
    constexpr ActionSet(std::initializer_list<Action> actions) {
        for (const Action a : actions) add(a);
    }
    constexpr void add(Action a) { bits_ |= bit(a); }
    constexpr void add(ActionSet s) { bits_ |= s.bits_; }
    constexpr bool has(Action a) const { return (bits_ & bit(a)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool operator==(const ActionSet&) const = default;

  private:
    static constexpr std::uint32_t bit(Action a) {
        return std::uint32_t{1} << static_cast<unsigned>(a);
    }
    std::uint32_t bits_ = 0;
};
static_assert(action_count <= 32, "an ActionSet holds 32 actions");

// The actions the default buttons give a button.
constexpr ActionSet default_actions(PadButton b) {
    ActionSet out;
    for (const ActionRow& row : action_rows)
        for (const std::string_view name : row.buttons)
            if (!name.empty() && pad_button_named(name) == b) out.add(row.action);
    return out;
}
// Every default button is one the game knows.
static_assert([] {
    for (std::size_t i = 0; i < action_count; ++i)
        for (std::size_t b = 0; b < action_rows[i].buttons.size(); ++b)
            if (!action_rows[i].buttons[b].empty() && !pad_button_named(action_rows[i].buttons[b]))
                return false;
    return true;
}());
