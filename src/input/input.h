// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The keys the game tells apart; every other key is `other`.
enum class Key { other, e, m, enter, backspace, left, right, up, left_ctrl, escape, down };

// One input event as the game sees it. A key held down gives one key press: the platform layer
// drops the repeats. A key press carries the text the key typed, if any. A turn of the mouse
// wheel carries how many notches it turned. `focus_lost` says the window lost the keyboard focus
// or was minimised: the player has turned to something else.
struct Event {
    enum class Type { quit, mouse_down, mouse_up, key_down, wheel, focus_lost };

    Type type = Type::quit;
    int x = 0;  // window position of a mouse event
    int y = 0;
    int button = 0;  // SDL's button number of a mouse event (1 left, 2 middle, 3 right)
    Key key = Key::other;
    std::string text;  // UTF-8 text a key press typed
    int wheel = 0;     // notches of a wheel turn: positive away from the player, negative towards

    static Event quit() { return {}; }
    static Event mouse_down(int x, int y, int button = 1) {
        return {Type::mouse_down, x, y, button, Key::other, {}};
    }
    static Event mouse_up(int x, int y, int button = 1) {
        return {Type::mouse_up, x, y, button, Key::other, {}};
    }
    static Event key_down(Key k, std::string text = {}) {
        return {Type::key_down, 0, 0, 0, k, std::move(text)};
    }
    static Event wheel_turn(int notches) { return {Type::wheel, 0, 0, 0, Key::other, {}, notches}; }
    static Event focus_lost() { return {Type::focus_lost, 0, 0, 0, Key::other, {}}; }
};

// What is held at the moment a frame starts: the keys walking reads, Left Ctrl, the left mouse
// button and the pointer's window position.
struct HeldInput {
    bool left = false;
    bool right = false;
    bool up = false;
    bool left_ctrl = false;
    bool mouse_left = false;
    int mouse_x = 0;
    int mouse_y = 0;
};
