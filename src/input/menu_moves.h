// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

#include "input/input.h"

// The moves through a menu, the same for every menu and every device: the keys' arrows, Return
// and Esc, and a gamepad's d-pad, A and B (Start too goes back). The key or button of the menu
// action goes back as well, whichever the player bound. These are not bindable: a menu is always
// worked this way, as a name is always typed with Return and Backspace.
enum class MenuMove { none, up, down, left, right, choose, back };

constexpr MenuMove menu_move(const Event& e) {
    if (e.type == Event::Type::key_down) {
        switch (e.key) {
            case Key::up:
                return MenuMove::up;
            case Key::down:
                return MenuMove::down;
            case Key::left:
                return MenuMove::left;
            case Key::right:
                return MenuMove::right;
            case Key::enter:
                return MenuMove::choose;
            case Key::escape:
                return MenuMove::back;
            default:
                break;
        }
    } else if (e.type == Event::Type::pad_down) {
        switch (e.pad) {
            case PadButton::dpad_up:
                return MenuMove::up;
            case PadButton::dpad_down:
                return MenuMove::down;
            case PadButton::dpad_left:
                return MenuMove::left;
            case PadButton::dpad_right:
                return MenuMove::right;
            case PadButton::a:
                return MenuMove::choose;
            case PadButton::b:
            case PadButton::start:
                return MenuMove::back;
            default:
                break;
        }
    }
    return e.presses(Action::menu) ? MenuMove::back : MenuMove::none;
}

// What calls off the wait for a key or a button to bind: Esc, or a gamepad's Start. Every other
// key and button is bound.
inline bool cancels_wait(const Event& e) {
    if (e.type == Event::Type::key_down) {
        const std::string_view name = e.key_name, escape = "escape";
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        bool named = name.size() == escape.size();
        for (std::size_t i = 0; named && i < name.size(); ++i) named = lower(name[i]) == escape[i];
        return e.key == Key::escape || named;
    }
    return e.type == Event::Type::pad_down && e.pad == PadButton::start;
}
