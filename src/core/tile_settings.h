// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/name_table.h"

// A tile as a grid stores it: the catalogue's tiles have the fixed numbers below, in the
// catalogue's order; higher numbers stand for names no catalogue holds, kept per grid.
using TileId = std::uint16_t;

// The catalogue's tile names; a tile's catalogue number is its place in this list.
inline constexpr std::array<std::string_view, 9> tile_names = {
    "air", "grass", "dirt", "wood", "raw_wood", "leaf", "red_flower", "stone", "iron"};

// The catalogue number of a tile name, or none for a name the catalogue does not hold.
constexpr std::optional<TileId> catalogue_tile(std::string_view name) {
    for (std::size_t i = 0; i < tile_names.size(); ++i)
        if (tile_names[i] == name) return static_cast<TileId>(i);
    return std::nullopt;
}

namespace tile {
// The number of a name the catalogue must hold: a name it does not hold fails to compile.
consteval TileId number(std::string_view name) {
    const auto id = catalogue_tile(name);
    if (!id) throw "not a tile of the catalogue";
    return *id;
}

inline constexpr TileId air = number("air"), grass = number("grass"), dirt = number("dirt"),
                        wood = number("wood"), raw_wood = number("raw_wood"), leaf = number("leaf"),
                        red_flower = number("red_flower"), stone = number("stone"),
                        iron = number("iron");
inline constexpr TileId catalogue_size = static_cast<TileId>(tile_names.size());
// "air" is number 0: a grid made without names is all sky.
static_assert(air == 0);
}  // namespace tile

// The tiles the player collides with ("red_flower" is walked through).
inline constexpr std::array<std::string_view, 7> solid_tiles = {
    "grass", "dirt", "wood", "raw_wood", "leaf", "stone", "iron"};

// World frames a button must stay down on a tile before it breaks.
inline constexpr NameTable<int, 8> tile_mine_times{{{{"grass", 40},
                                                     {"dirt", 40},
                                                     {"wood", 80},
                                                     {"raw_wood", 90},
                                                     {"leaf", 30},
                                                     {"red_flower", 10},
                                                     {"stone", 120},
                                                     {"iron", 180}}}};

// The least mine power for which a broken tile yields its drop.
inline constexpr NameTable<int, 8> tile_mine_powers{{{{"grass", 0},
                                                      {"dirt", 0},
                                                      {"wood", 0},
                                                      {"raw_wood", 0},
                                                      {"leaf", 0},
                                                      {"red_flower", 0},
                                                      {"stone", 1},
                                                      {"iron", 2}}}};

// The item a broken tile yields; "leaf" yields nothing and has no entry.
inline constexpr NameTable<std::string_view, 7> tile_drop_settings{{{{"grass", "dirt"},
                                                                     {"dirt", "dirt"},
                                                                     {"wood", "wood"},
                                                                     {"raw_wood", "raw_wood"},
                                                                     {"red_flower", "red_flower"},
                                                                     {"stone", "stone"},
                                                                     {"iron", "iron"}}}};

// Every name these tables use is a tile of the catalogue, and "air" is in none of them.
namespace tile {
constexpr bool names_tiles(std::string_view name) {
    return catalogue_tile(name) && name != "air";
}
template <class List>
constexpr bool all_tiles(const List& names) {
    for (std::string_view n : names)
        if (!names_tiles(n)) return false;
    return true;
}
template <class V, std::size_t N>
constexpr bool all_tiles(const NameTable<V, N>& table) {
    for (const auto& e : table.entries)
        if (!names_tiles(e.first)) return false;
    return true;
}
static_assert(all_tiles(solid_tiles));
static_assert(all_tiles(tile_mine_times) && tile_mine_times.entries.size() == catalogue_size - 1);
static_assert(all_tiles(tile_mine_powers) && tile_mine_powers.entries.size() == catalogue_size - 1);
static_assert(all_tiles(tile_drop_settings));
static_assert([] {
    for (const auto& e : tile_drop_settings.entries)
        if (!names_tiles(e.second)) return false;
    return true;
}());
}  // namespace tile

// Which tiles stop the player, as a fast test on grid numbers. Built from a list of names;
// a tile whose name no catalogue holds is solid, so the player can never pass into it.
class SolidTiles {
  public:
    template <class List>
    explicit SolidTiles(const List& names) {
        for (std::string_view n : names)
            if (auto id = catalogue_tile(n)) solid_[*id] = true;
    }
    bool is_solid(TileId id) const { return id >= tile::catalogue_size || solid_[id]; }

  private:
    std::array<bool, tile::catalogue_size> solid_{};
};
