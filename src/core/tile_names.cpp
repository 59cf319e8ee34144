// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tile_names.h"

#include <limits>

#include "core/tile_catalogue.h"

std::optional<TileId> TileNames::number(std::string_view name) {
    if (auto id = catalogue_tile(name)) return id;
    if (auto it = index_.find(name); it != index_.end()) return it->second;
    const std::size_t next = tile::catalogue_size + unknown_.size();
    if (next > std::numeric_limits<TileId>::max()) return std::nullopt;
    const auto id = static_cast<TileId>(next);
    unknown_.emplace_back(name);
    index_.emplace(unknown_.back(), id);
    return id;
}

bool TileNames::has(TileId id) const {
    return id < tile::catalogue_size + unknown_.size();
}

std::string_view TileNames::name_of(TileId id) const {
    if (id < tile::catalogue_size) return tile_names[id];
    return unknown_[id - tile::catalogue_size];
}
