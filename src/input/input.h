// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "input/actions.h"
#include "input/pad_buttons.h"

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

// One input event as the game sees it. A key held down gives one key press: the platform layer
// drops the repeats. A key press carries the text the key typed, if any, and the actions its key
// is bound to (SdlInput gives those of the player's bindings, `key_down` those of the default
// keys). A turn of the mouse wheel carries how many notches it turned. `focus_lost` says the
// window lost the keyboard focus or was minimised: the player has turned to something else. A
// gamepad's button pressed or released is `pad_down` or `pad_up`, at the gamepad's cursor (x, y)
// as it was then, with the actions its button is bound to (SdlInput gives those of the player's
// bindings, `pad_down` and `pad_up` those of the default buttons), as a key press carries its
// key's.
struct Event {
    enum class Type { quit, mouse_down, mouse_up, key_down, wheel, focus_lost, pad_down, pad_up };

    Type type = Type::quit;
    int x = 0;  // window position of a mouse event
    int y = 0;
    int button = 0;  // SDL's button number of a mouse event (1 left, 2 middle, 3 right)
    Key key = Key::other;
    std::string text;   // UTF-8 text a key press typed
    int wheel = 0;      // notches of a wheel turn: positive away from the player, negative towards
    ActionSet actions;  // what a key press or a button does (on the world and crafting screens)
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
    static Event pad_down(PadButton b, int x = 0, int y = 0) {
        return {Type::pad_down, x, y, 0, Key::other, {}, 0, default_actions(b), b};
    }
    static Event pad_up(PadButton b, int x = 0, int y = 0) {
        return {Type::pad_up, x, y, 0, Key::other, {}, 0, default_actions(b), b};
    }
    // A key press or a gamepad's press: what fires actions.
    bool is_press() const { return type == Type::key_down || type == Type::pad_down; }
    // A press, or a release, of `action`'s key or button.
    bool presses(Action action) const { return is_press() && actions.has(action); }
    bool releases(Action action) const { return type == Type::pad_up && actions.has(action); }
    bool is_pad_press(PadButton b) const { return type == Type::pad_down && pad == b; }
};

// What is held at the moment a frame starts: the actions walking and jumping read (held through
// any of their keys or buttons; a gamepad's left stick tilted walks too), whether a key of the
// mine action is held, Left Ctrl, the left mouse button and the pointer's window position. A
// gamepad's cursor, in the frame's pixels, is shown while the gamepad was used last
// (`pad_cursor`); any motion of the mouse hands the pointer back.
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
    bool mine = false;  // a key of the mine action
    // Where the player aims in the frame: the gamepad's cursor while it shows, else the pointer.
    int aim_x() const { return pad_cursor ? cursor_x : mouse_x; }
    int aim_y() const { return pad_cursor ? cursor_y : mouse_y; }
    // The pointer has not moved on the screen since the last frame: its place in the frame
    // changed, if it did, only because the window changed under it (the fullscreen toggled).
    bool pointer_still = false;
};
