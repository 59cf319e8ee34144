// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "input/actions.h"

// The rules of the player's key lists, as the keys screen changes them: plain functions over the
// settings' "keys", as the file keeps them (only the lists that differ from the defaults, in the
// order of the actions), apart from any screen.

// `keys` with the action bound to the one key `name`: its list replaced (added in the order of
// the actions, before the first list of a later action; lists of names the game has no action
// for stay where they are), or taken out when that one key is its default.
void bind_key_list(Settings::Bindings& keys, Action action, const std::string& name);
// The action bound to the one key `name` in `settings`: bind_key_list on its "keys", and the
// file's list of that action that the game could not read goes with it.
void bind_key(Settings& settings, Action action, const std::string& name);
// Reset to defaults: every action of the game has its default keys again, and the file's lists
// of those actions that the game could not read go; the lists of names the game has no action
// for stay as they are, read or not. Whether anything changed.
bool reset_game_keys(Settings& settings);
// Why a key SDL names `name` cannot be bound, as the keys screen says it; none when it can. F11
// and Alt+Return are the window's own (fullscreen); a name the settings file could not keep
// (key_name_fits_file: past its bound, not valid UTF-8, with a control character) would be lost
// at the next start.
std::optional<std::string> binding_refusal(std::string_view name);
