// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/sound_events.h"
#include "core/tile_id.h"
#include "core/world_kind.h"

// The catalogue's tiles as the game asks about them, all taken from the tile rows of
// core/content.h (tile_catalogue.cpp): a row added there changes none of these declarations.

namespace tile {
// How many tiles the catalogue holds: the first number free for a grid's own names.
extern const TileId catalogue_size;
}  // namespace tile

// The catalogue's tile names, of every kind of world; a tile's catalogue number is its place in
// this list.
extern const std::span<const std::string_view> tile_names;
// The tiles the player collides with in a classic world ("red_flower" is walked through).
extern const std::span<const std::string_view> solid_tiles;
// The tiles the player collides with in a world of `kind`: its solid tiles, and every tile not
// of its kind (which such a world holds as it holds a name no catalogue holds).
std::span<const std::string_view> solid_tiles_of(WorldKind kind);
// Whether the tile of that name belongs to a kind of world (false for a name no catalogue holds).
bool is_tile_of(WorldKind kind, std::string_view name);
// The tiles of a kind of world but "air", in catalogue order.
std::vector<std::string_view> tiles_of(WorldKind kind);

// The catalogue number of a tile name, or none for a name the catalogue does not hold.
std::optional<TileId> catalogue_tile(std::string_view name);

// How a tile is mined.
struct TileMining {
    int frames;             // world frames a button must stay down on it before it breaks
    int power;              // the least mine power for which breaking it yields its drop
    std::string_view drop;  // the item it yields; empty: nothing
    Sound stroke;           // what each stroke sounds like
};
// How the tile of that name is mined in a classic world, or none when it cannot be (air, a
// name no catalogue holds, a tile of another kind of world).
std::optional<TileMining> tile_mining(std::string_view name);
// How the tile of that name is mined in a world of `kind`, or none when it cannot be there (air,
// bedrock, a name no catalogue holds, a tile of another kind of world). `frames` is the time at
// the hand's speed; mine_frames gives it at a mine power.
std::optional<TileMining> tile_mining(WorldKind kind, std::string_view name);
// The world frames a tile mined as `mining` says takes at mine power `power` in a world of
// `kind`: its own frames where the kind's tools do not mine faster (a classic world); else
// frames * hand speed / the speed of the strongest tool of the kind of no more than that power
// (the hand's own below the weakest), rounded up.
int mine_frames(WorldKind kind, const TileMining& mining, int power);
// What breaking the tile named `name` yields in a world of `kind` at mine power `power`: its
// drop when the power suffices, then, where the kind's rules have chance drops, each chance item
// of the tile whose chance `roll` (in [0, 1)) falls within. Nothing for a tile that cannot be
// mined there.
std::vector<std::string_view> tile_drops(WorldKind kind, std::string_view name, int power,
                                         double roll);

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
