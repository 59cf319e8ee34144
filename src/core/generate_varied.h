// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/tile_grid.h"
#include "core/world_kind.h"

// Varied worlds: a surface of hills and valleys no steeper than the player can climb, grass
// over dirt of varying depth over stone, caves of chambers joined by tunnels (a few left
// alone), ores in veins by depth, trees and flowers on the grass, and walls of bedrock at the
// bottom row and the two edge columns. A seed gives the same world on every machine: the
// numbers are drawn from the game's own generator, never from a library's distributions.

// The rows an ore lies in, as percents of the world's rows from the top: from
// rows * top_percent / 100 to rows * bottom_percent / 100 - 1, wherever stone was.
struct OreBand {
    TileId ore;
    int top_percent;
    int bottom_percent;
};

// Iron in long veins from just under the dirt; gold in shorter ones further down; ruby in small
// clusters near the bottom.
inline constexpr std::array<OreBand, 3> ore_bands = {{
    {tile::iron, 10, 70},
    {tile::gold, 45, 90},
    {tile::ruby, 70, 100},
}};

struct RowSpan {
    int first = 0;
    int last = -1;
};
// The rows of `band` in a world of `rows` rows.
constexpr RowSpan band_rows(const OreBand& band, int rows) {
    return {rows * band.top_percent / 100, rows * band.bottom_percent / 100 - 1};
}

// A varied world of that size from that seed. The grid is at least 16 × 64 cells (smaller sizes
// are made that large).
TileGrid generate_varied(WorldSize size, std::uint64_t seed);
TileGrid generate_varied(GridSize size, std::uint64_t seed);

// A tree on the ground cell (x, ground): a trunk of `trunk` cells of raw wood over it and a crown
// of leaves round the trunk's top (two rows five wide above it, three over those, one either
// side of its top), the leaves only where there is air. False, changing nothing, when a cell
// of the trunk holds anything but air or a sapling, or the crown would reach above the grid.
bool plant_tree(TileGrid& grid, int x, int ground, int trunk);

// A sapling on grass or dirt grows, after sapling_grow_frames world frames of play, into a tree
// of four to six rows of trunk; counting the frames and choosing the trunk are the game's.
inline constexpr int sapling_grow_frames = 2 * 60 * 60;
// The sapling at (x, y) grown into a tree with a trunk of `trunk` cells, the sapling's cell
// the trunk's foot. False, changing nothing, when (x, y) holds no sapling, stands on neither
// grass nor dirt, or has no room for the trunk.
bool grow_sapling(TileGrid& grid, int x, int y, int trunk);

// The ground of column x: the first cell from the top that is neither air nor a plant or a
// tree's (flowers, saplings, leaves, raw wood), or the grid's row count when there is none.
int surface_row(const TileGrid& grid, int x);

struct Cell {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(Cell, Cell) = default;
};

// Where the player starts in a varied world: the cell of the top-left corner of a body two cells
// wide and three tall (the player's 48 × 96 pixels on 32-pixel cells) standing on the ground of
// the column nearest the grid's middle where the three cells above the ground of it and the
// next column are clear, or none when no column has room.
std::optional<Cell> find_spawn(const TileGrid& grid);
