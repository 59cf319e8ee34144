// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The items as the game asks about them, all taken from core/content.h (item_settings.cpp):
// every tile but "air" is a block, then come the tools.

// What an item is: a block can be placed as the tile of the same name, a tool cannot.
enum class ItemType { block, tool };

std::string_view item_type_name(ItemType t);

// Every item the game knows: the blocks in catalogue order, then the tools.
extern const std::span<const std::string_view> item_names;
// The tools, in their order.
extern const std::span<const std::string_view> tool_names;

// The item's type, or none for a name the catalogue does not hold.
std::optional<ItemType> item_type_of(std::string_view name);
// The mine power an item gives while it is selected: 0 for a name the catalogue does not hold.
int item_power_of(std::string_view name);
// How the player's notices name an item or tile: a tool's own words, else the name with each
// '_' a space ("raw wood").
std::string shown_name(std::string_view name);
// The tool of least power (the first of the tools of that power) whose power is at least
// `power`, or none when no tool has so much.
std::optional<std::string_view> weakest_tool_for(int power);
