#include "core/tile_settings.h"

std::optional<TileId> catalogue_tile(std::string_view name) {
    for (TileId i = 0; i < tile::catalogue_size; ++i)
        if (tile_names[i] == name) return i;
    return std::nullopt;
}
