// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "input/actions.h"
#include "input/bindings_in_force.h"
#include "input/pad_buttons.h"

// The lists of keys and buttons the settings keep ("keys" and "pad": only the lists that differ
// from the defaults, in the order of the actions; the lists the file held but could not read in
// Settings::keys_refused and pad_refused), as the keys screen reads and changes them, by name and
// without SDL.

// Esc opens and closes the menu whatever else is bound to it (as F11 always toggles the
// fullscreen): the menu's keys are its list with "Escape" first when the list lacks it.
inline constexpr std::string_view menu_key = "Escape";

// The names of the action's keys under `keys` (its list there, else its defaults; the menu's
// with Escape), and of its buttons under `pad`.
std::vector<std::string> keys_of(Action action, const Settings::Bindings& keys);
std::vector<std::string> buttons_of(Action action, const Settings::Bindings& pad);
// The keys as a row shows them: "Up, W, Space", "No key"; the buttons: "A", "LT, X", "No
// button" (a name no button has as it is).
std::string keys_text(Action action, const Settings::Bindings& keys);
std::string buttons_text(Action action, const Settings::Bindings& pad);

// The mark of a list the file held that the game could not use, before what it uses instead.
inline constexpr std::string_view unusable_mark = "* ";
// What an action's row shows: its keys and its buttons as `in_force` has them when given (else
// as the settings list them), each marked when the file's list of them could not be used (in
// `in_force`, or a list the settings file could not read at all).
std::string shown_keys(Action action, const Settings& settings, const BindingsInForce* in_force);
std::string shown_buttons(Action action, const Settings& settings, const BindingsInForce* in_force);
// Whether any action's row is marked.
bool any_unusable(const Settings& settings, const BindingsInForce* in_force);
// `lists` with the action bound to the one name `name`: its list replaced (added in the order of
// the actions, before the first list of a later action; lists of names the game has no action
// for stay where they are), or taken out when that one name is its default (`defaults`).
void bind_only(Settings::Bindings& lists, Action action, const std::string& name,
               const std::vector<std::string>& defaults);
// The action bound to the one key `name` in `settings` (bind_only on its "keys"), or to the one
// button `button` (on its "pad"): the file's list of that action that the game could not read
// goes with it.
void bind_key(Settings& settings, Action action, const std::string& name);
void bind_button(Settings& settings, Action action, PadButton button);
// Reset to defaults: every action of the game has its default keys and buttons again, and the
// file's lists of those actions that the game could not read go; the lists of names the game has
// no action for stay as they are, read or not. Whether anything changed.
bool reset_game_bindings(Settings& settings);
// Why a key SDL names `name` cannot be bound, as the keys screen says it; none when it can. F11
// and Alt+Return are the window's own (fullscreen); a name the settings file could not keep
// (key_name_fits_file: past its bound, not valid UTF-8, with a control character) would be lost
// at the next start.
std::optional<std::string> binding_refusal(std::string_view name);
// The other actions a key of `name` (in any case) is a key of, under `keys`; the other actions
// `button` is a button of, under `pad`.
std::vector<Action> others_with(Action action, const std::string& name,
                                const Settings::Bindings& keys);
std::vector<Action> others_with_button(Action action, PadButton button,
                                       const Settings::Bindings& pad);
