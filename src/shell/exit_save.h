// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

// What the player answered when the exit save failed.
enum class SaveAnswer { retry, quit_without_saving };

// The exit save, tried until it works or the player gives up. `save` writes the world and says
// whether that worked; `ask` shows the player the reason and returns the answer, or none when
// nobody can be asked (no message box can be shown, or the game was ended by a signal, so
// `ask` is empty). True when a save worked; false when the player chose to quit without saving
// or could not be asked, and then the old files are as they were.
bool save_until_done(const std::function<bool()>& save,
                     const std::function<std::optional<SaveAnswer>()>& ask);
