// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tile_catalogue.h"

#include "core/content.h"

constinit const TileId tile::catalogue_size = static_cast<TileId>(content::tile_count);
constinit const std::span<const std::string_view> tile_names = content::tile_names;
constinit const std::span<const std::string_view> solid_tiles = content::solid_names;

std::optional<TileId> catalogue_tile(std::string_view name) {
    return content::find_tile(name);
}

std::optional<TileMining> tile_mining(std::string_view name) {
    const auto id = content::find_tile(name);
    if (!id) return std::nullopt;
    const content::TileRow& row = content::tiles[*id];
    if (row.mine_frames <= 0 || !row.stroke) return std::nullopt;
    return TileMining{row.mine_frames, row.mine_power, row.drop, *row.stroke};
}
