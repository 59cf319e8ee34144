// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "core/name_table.h"
#include "core/tile_settings.h"

// What an item is: a block can be placed as the tile of the same name, a tool cannot.
enum class ItemType { block, tool };

std::string_view item_type_name(ItemType t);

inline constexpr NameTable<ItemType, 10> item_type_settings{{{{"grass", ItemType::block},
                                                              {"dirt", ItemType::block},
                                                              {"wood", ItemType::block},
                                                              {"raw_wood", ItemType::block},
                                                              {"leaf", ItemType::block},
                                                              {"red_flower", ItemType::block},
                                                              {"stone", ItemType::block},
                                                              {"iron", ItemType::block},
                                                              {"wooden_picaxe", ItemType::tool},
                                                              {"stone_picaxe", ItemType::tool}}}};

// The mine power an item gives while it is selected.
inline constexpr NameTable<int, 10> item_power_settings{{{{"grass", 0},
                                                          {"dirt", 0},
                                                          {"wood", 0},
                                                          {"raw_wood", 0},
                                                          {"leaf", 0},
                                                          {"red_flower", 0},
                                                          {"stone", 0},
                                                          {"iron", 0},
                                                          {"wooden_picaxe", 1},
                                                          {"stone_picaxe", 2}}}};

// Every block is a tile of the catalogue, so placing one writes a tile the game knows, and both
// tables list the same items in the same order.
static_assert([] {
    for (std::size_t i = 0; i < item_type_settings.entries.size(); ++i) {
        const auto& [name, type] = item_type_settings.entries[i];
        if (type == ItemType::block && !tile::names_tiles(name)) return false;
        if (item_power_settings.entries[i].first != name) return false;
    }
    return item_type_settings.entries.size() == item_power_settings.entries.size();
}());

// The item's type, or none for a name the catalogue does not hold.
std::optional<ItemType> item_type_of(std::string_view name);
// The item's power, 0 for a name the catalogue does not hold.
int item_power_of(std::string_view name);
