#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

// A small constant table keyed by name.
template <class V, std::size_t N>
struct NameTable {
    std::array<std::pair<std::string_view, V>, N> entries;

    constexpr const V* find(std::string_view name) const {
        for (const auto& e : entries)
            if (e.first == name) return &e.second;
        return nullptr;
    }
};

// A tile as a grid stores it: the catalogue's tiles have the fixed numbers below, in the
// catalogue's order; higher numbers stand for names no catalogue holds, kept per grid.
using TileId = std::uint16_t;

namespace tile {
inline constexpr TileId air = 0, grass = 1, dirt = 2, wood = 3, raw_wood = 4, leaf = 5,
                        red_flower = 6, stone = 7, iron = 8;
inline constexpr TileId catalogue_size = 9;
}  // namespace tile

inline constexpr std::array<std::string_view, tile::catalogue_size> tile_names = {
    "air", "grass", "dirt", "wood", "raw_wood", "leaf", "red_flower", "stone", "iron"};

// The catalogue number of a tile name, or none for a name the catalogue does not hold.
std::optional<TileId> catalogue_tile(std::string_view name);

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
