// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/sound_events.h"
#include "core/tile_id.h"

// The catalogue's tiles as the game asks about them, all taken from the tile rows of
// core/content.h (tile_catalogue.cpp): a row added there changes none of these declarations.

namespace tile {
// How many tiles the catalogue holds: the first number free for a grid's own names.
extern const TileId catalogue_size;
}  // namespace tile

// The catalogue's tile names; a tile's catalogue number is its place in this list.
extern const std::span<const std::string_view> tile_names;
// The tiles the player collides with ("red_flower" is walked through).
extern const std::span<const std::string_view> solid_tiles;

// The catalogue number of a tile name, or none for a name the catalogue does not hold.
std::optional<TileId> catalogue_tile(std::string_view name);

// How a tile is mined.
struct TileMining {
    int frames;             // world frames a button must stay down on it before it breaks
    int power;              // the least mine power for which breaking it yields its drop
    std::string_view drop;  // the item it yields; empty: nothing
    Sound stroke;           // what each stroke sounds like
};
// How the tile of that name is mined, or none when it cannot be (air, a name no catalogue holds).
std::optional<TileMining> tile_mining(std::string_view name);

// Which tiles stop the player, as a fast test on grid numbers. Built from a list of names;
// a tile whose name no catalogue holds is solid, so the player can never pass into it.
class SolidTiles {
  public:
    template <class List>
    explicit SolidTiles(const List& names) : solid_(tile::catalogue_size, false) {
        for (std::string_view n : names)
            if (auto id = catalogue_tile(n)) solid_[*id] = true;
    }
    bool is_solid(TileId id) const { return id >= solid_.size() || solid_[id]; }

  private:
    std::vector<bool> solid_;
};
