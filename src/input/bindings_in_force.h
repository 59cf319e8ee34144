// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

#include "input/actions.h"

// An action's keys and buttons as the game uses them, as the keys screen shows them: by SDL's
// names (the platform's bindings give them), and whether the settings file's list of them could
// not be used (these are then what the game uses in its place).
struct BoundNames {
    std::vector<std::string> keys, buttons;
    bool keys_unusable = false, buttons_unusable = false;
    bool operator==(const BoundNames&) const = default;
};
using BindingsInForce = std::array<BoundNames, action_count>;
