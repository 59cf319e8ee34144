// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/item_counts.h"
#include "core/world_kind.h"

// The words of the notices that tell why an action in a world did nothing.

// Why breaking the tile named `tile` with mine power `power` yielded nothing, when that is for
// want of power: "Stone needs a wooden pickaxe to drop", the weakest tool of enough power
// named ("Iron needs a tool of power 9 to drop" when no tool has so much). Empty when the tile
// yields its drop at that power, or has none to yield. Without a kind, in a classic world.
std::string power_refusal(std::string_view tile, int power);
std::string power_refusal(WorldKind kind, std::string_view tile, int power);
// Why a recipe needing `needs` cannot be made from `held`: each ingredient held short, with
// how many more it takes, in the recipe's order: "Needs 2 wood", "Needs 1 wood and 3 stone",
// "Needs 1 wood, 2 raw wood and 3 stone". Empty when `held` has all it needs.
std::string craft_refusal(const ItemCounts& needs, const ItemCounts& held);
