// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// A gamepad's buttons as the game tells them apart, in the layout of SDL's game controllers (A
// the lowest of the four face buttons, Y the highest; LB and RB the shoulders; the triggers count
// as pressed past half-way), every button SDL names and the two triggers.
enum class PadButton {
    a,
    b,
    x,
    y,
    back,
    guide,
    start,
    left_stick,
    right_stick,
    left_shoulder,
    right_shoulder,
    dpad_up,
    dpad_down,
    dpad_left,
    dpad_right,
    misc,
    paddle_1,
    paddle_2,
    paddle_3,
    paddle_4,
    touchpad,
    left_trigger,
    right_trigger,
    count
};

inline constexpr std::size_t pad_button_count = static_cast<std::size_t>(PadButton::count);

// A button's name in the settings file, SDL's own (SDL_GameControllerGetStringForButton, and
// for the triggers SDL_GameControllerGetStringForAxis), and the words the keys screen shows it
// by.
struct PadButtonRow {
    PadButton button;
    std::string_view name;
    std::string_view label;
};

inline constexpr PadButtonRow pad_button_rows[] = {
    {PadButton::a, "a", "A"},
    {PadButton::b, "b", "B"},
    {PadButton::x, "x", "X"},
    {PadButton::y, "y", "Y"},
    {PadButton::back, "back", "Back"},
    {PadButton::guide, "guide", "Guide"},
    {PadButton::start, "start", "Start"},
    {PadButton::left_stick, "leftstick", "Left stick"},
    {PadButton::right_stick, "rightstick", "Right stick"},
    {PadButton::left_shoulder, "leftshoulder", "LB"},
    {PadButton::right_shoulder, "rightshoulder", "RB"},
    {PadButton::dpad_up, "dpup", "D-pad up"},
    {PadButton::dpad_down, "dpdown", "D-pad down"},
    {PadButton::dpad_left, "dpleft", "D-pad left"},
    {PadButton::dpad_right, "dpright", "D-pad right"},
    {PadButton::misc, "misc1", "Share"},
    {PadButton::paddle_1, "paddle1", "Paddle 1"},
    {PadButton::paddle_2, "paddle2", "Paddle 2"},
    {PadButton::paddle_3, "paddle3", "Paddle 3"},
    {PadButton::paddle_4, "paddle4", "Paddle 4"},
    {PadButton::touchpad, "touchpad", "Touchpad"},
    {PadButton::left_trigger, "lefttrigger", "LT"},
    {PadButton::right_trigger, "righttrigger", "RT"},
};
static_assert(std::size(pad_button_rows) == pad_button_count, "one row per button");
static_assert([] {
    for (std::size_t i = 0; i < pad_button_count; ++i)
        if (pad_button_rows[i].button != static_cast<PadButton>(i)) return false;
    return true;
}());

constexpr const PadButtonRow& pad_button_row(PadButton b) {
    return pad_button_rows[static_cast<std::size_t>(b)];
}

// The button of a settings file's name, in any case ("a", "LeftShoulder"); none for a name no
// button has.
constexpr std::optional<PadButton> pad_button_named(std::string_view name) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (const PadButtonRow& row : pad_button_rows) {
        if (row.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) same = row.name[i] == lower(name[i]);
        if (same) return row.button;
    }
    return std::nullopt;
}
