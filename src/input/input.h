// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "input/actions.h"

// The keys the game tells apart; every other key is `other`.
enum class Key { other, e, m, enter, backspace, left, right, up, left_ctrl, escape, down };

// The actions the default keys give a key the game tells apart (none for the others).
constexpr ActionSet default_actions(Key k) {
    switch (k) {
        case Key::left:
            return {Action::walk_left};
        case Key::right:
            return {Action::walk_right};
        case Key::up:
            return {Action::jump};
        case Key::e:
            return {Action::crafting};
        case Key::m:
            return {Action::mute};
        case Key::escape:
            return {Action::menu};
        default:
            return {};
    }
}

// A gamepad's buttons as the game tells them apart, in the layout of SDL's game controllers (A
// the lowest of the four face buttons, Y the highest; LB and RB the shoulders; the triggers count
// as pressed past half-way).
enum class PadButton {
    a,
    b,
    x,
    y,
    back,
    start,
    left_shoulder,
    right_shoulder,
    left_trigger,
    right_trigger,
    dpad_up,
    dpad_down,
    dpad_left,
    dpad_right,
};

// One input event as the game sees it. A key held down gives one key press: the platform layer
// drops the repeats. A key press carries the text the key typed, if any, and the actions its key
// is bound to (SdlInput gives those of the player's bindings, `key_down` those of the default
// keys). A turn of the mouse wheel carries how many notches it turned. `focus_lost` says the
// window lost the keyboard focus or was minimised: the player has turned to something else. A
// gamepad's button pressed or released is `pad_down` or `pad_up`, at the gamepad's cursor (x, y)
// as it was then; Start's press is the pause menu's hook (a `pad_down` of PadButton::start whose
// actions are Action::menu, as Escape's are), which nothing reads yet.
struct Event {
    enum class Type { quit, mouse_down, mouse_up, key_down, wheel, focus_lost, pad_down, pad_up };

    Type type = Type::quit;
    int x = 0;  // window position of a mouse event
    int y = 0;
    int button = 0;  // SDL's button number of a mouse event (1 left, 2 middle, 3 right)
    Key key = Key::other;
    std::string text;   // UTF-8 text a key press typed
    int wheel = 0;      // notches of a wheel turn: positive away from the player, negative towards
    ActionSet actions;  // what a key press does (on the world and crafting screens)
    PadButton pad = PadButton::a;  // the button of a gamepad event
    // SDL's name of the key pressed ("W", "Space", "Left Ctrl"); empty for text with no key of
    // its own and for every other event. The keys screen binds by it.
    std::string key_name = {};

    static Event quit() { return {}; }
    static Event mouse_down(int x, int y, int button = 1) {
        return {Type::mouse_down, x, y, button, Key::other, {}, 0, {}};
    }
    static Event mouse_up(int x, int y, int button = 1) {
        return {Type::mouse_up, x, y, button, Key::other, {}, 0, {}};
    }
    static Event key_down(Key k, std::string text = {}) {
        return {Type::key_down, 0, 0, 0, k, std::move(text), 0, default_actions(k)};
    }
    static Event wheel_turn(int notches) {
        return {Type::wheel, 0, 0, 0, Key::other, {}, notches, {}};
    }
    static Event focus_lost() { return {Type::focus_lost, 0, 0, 0, Key::other, {}, 0, {}}; }
    // Start's press stands for the menu, as Escape does.
    static Event pad_down(PadButton b, int x = 0, int y = 0) {
        const ActionSet does = b == PadButton::start ? ActionSet{Action::menu} : ActionSet{};
        return {Type::pad_down, x, y, 0, Key::other, {}, 0, does, b};
    }
    static Event pad_up(PadButton b, int x = 0, int y = 0) {
        return {Type::pad_up, x, y, 0, Key::other, {}, 0, {}, b};
    }
    bool is_pad_press(PadButton b) const { return type == Type::pad_down && pad == b; }
};

// What is held at the moment a frame starts: the actions walking reads (held through any of
// their keys), Left Ctrl, the left mouse button and the pointer's window position. A gamepad's
// stick or d-pad held left or right holds `left` or `right`, and its A holds `up`. Its cursor, in
// the frame's pixels, is shown while the gamepad was used last (`pad_cursor`); any motion of the
// mouse hands the pointer back.
struct HeldInput {
    bool left = false;   // walk left
    bool right = false;  // walk right
    bool up = false;     // jump
    bool left_ctrl = false;
    bool mouse_left = false;
    int mouse_x = 0;
    int mouse_y = 0;
    bool pad_cursor = false;
    int cursor_x = 0;
    int cursor_y = 0;
};
