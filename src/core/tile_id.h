// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// A tile as a grid stores it: the catalogue's tiles (the tile rows of core/content.h) have the
// numbers of their places in it; higher numbers stand for names no catalogue holds, kept per grid.
using TileId = std::uint16_t;

// The numbers of the tiles the code names. core/content.h checks at compile time that each is
// its tile's place in the catalogue, so this list follows the table and never leads it; a tile
// that no code names needs no number here.
namespace tile {
// "air" is number 0: a grid made without names is all sky.
inline constexpr TileId air = 0, grass = 1, dirt = 2, wood = 3, raw_wood = 4, leaf = 5,
                        red_flower = 6, stone = 7, iron = 8, bedrock = 9, gold = 10, ruby = 11,
                        sapling = 12;
}  // namespace tile
