// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "base/settings.h"
#include "input/actions.h"
#include "input/pad_buttons.h"

// The lists of keys and buttons the settings keep ("keys" and "pad": only the lists that differ
// from the defaults, in the order of the actions), as the keys screen reads and changes them, by
// name and without SDL.

// The names of the action's keys under `keys` (its list there, else its defaults), and of its
// buttons under `pad`.
std::vector<std::string> keys_of(Action action, const Settings::Bindings& keys);
std::vector<std::string> buttons_of(Action action, const Settings::Bindings& pad);
// The keys as a row shows them: "Up, W, Space", "No key"; the buttons: "A", "LT, X", "No
// button" (a name no button has as it is).
std::string keys_text(Action action, const Settings::Bindings& keys);
std::string buttons_text(Action action, const Settings::Bindings& pad);
// `lists` with the action bound to the one name `name`: its list replaced (added in the order of
// the actions), or taken out when that one name is its default (`defaults`).
void bind_only(Settings::Bindings& lists, Action action, const std::string& name,
               const std::vector<std::string>& defaults);
// The other actions a key of `name` (in any case) is a key of, under `keys`; the other actions
// `button` is a button of, under `pad`.
std::vector<Action> others_with(Action action, const std::string& name,
                                const Settings::Bindings& keys);
std::vector<Action> others_with_button(Action action, PadButton button,
                                       const Settings::Bindings& pad);
