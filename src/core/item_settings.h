// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/world_kind.h"

// The items as the game asks about them, all taken from core/content.h (item_settings.cpp):
// every tile but "air" is a block, then come the tools. A world knows the items of its own kind
// alone; the functions without a kind answer for a classic world.

// What an item is: a block can be placed as the tile of the same name, a tool cannot.
enum class ItemType { block, tool };

std::string_view item_type_name(ItemType t);

// Every item the game knows, of every kind: the blocks in catalogue order, then the tools.
extern const std::span<const std::string_view> item_names;
// The tools of every kind, in their order.
extern const std::span<const std::string_view> tool_names;
// The items of a kind of world: its blocks in catalogue order, then its tools.
std::vector<std::string_view> items_of(WorldKind kind);

// The item's type, or none for a name the catalogue does not hold (or of another kind).
std::optional<ItemType> item_type_of(std::string_view name);
std::optional<ItemType> item_type_of(WorldKind kind, std::string_view name);
// The mine power an item gives while it is selected: 0 for a name the catalogue does not hold
// (or of another kind).
int item_power_of(std::string_view name);
int item_power_of(WorldKind kind, std::string_view name);
// How the player's notices name an item or tile: a tool's own words, else the name with each
// '_' a space ("raw wood").
std::string shown_name(std::string_view name);
// The tool of least power (the first of the tools of that power) whose power is at least
// `power`, or none when no tool has so much.
std::optional<std::string_view> weakest_tool_for(int power);
std::optional<std::string_view> weakest_tool_for(WorldKind kind, int power);
