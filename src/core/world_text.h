// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text of a world's two files: the layout a save writes, the readers that take it back,
// and the limits that keep whatever is read within what can be saved.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/item_counts.h"
#include "core/tile_grid.h"

// Limits on what a grid file may hold, far beyond any world the game makes (500 × 30). A world
// file is read only when both it and the file a save of it would write are within the byte
// limit, so whatever is read can be saved and read again.
inline constexpr int max_grid_side = 1 << 16;
inline constexpr long long max_grid_cells = 1LL << 24;
inline constexpr std::size_t max_world_file_bytes = std::size_t{256} << 20;

// The size in bytes of grid_to_json(grid) and items_to_json(items), found without writing them.
std::size_t grid_json_size(const TileGrid& grid);
std::size_t items_json_size(const ItemCounts& items);

// The grid as its file holds it: a JSON list of rows of tile names, 4-space indented, ASCII
// with every other character escaped, and no line break after the last bracket.
std::string grid_to_json(const TileGrid& grid);
// The inventory as its file holds it: a JSON object of counts in the inventory's order.
std::string items_to_json(const ItemCounts& items);
// A grid from the text of a grid file: a non-empty list of equally long, non-empty rows of
// strings. None, with the reason in `error`, for anything else.
std::optional<TileGrid> parse_grid(std::string_view text, std::string& error);
// An inventory from the text of an items file: an object of whole-number counts within 64 bits,
// in the file's order. None, with the reason in `error`, for anything else.
std::optional<ItemCounts> parse_items(std::string_view text, std::string& error);

// Whether a file of `written` bytes is more than the reader takes; then the reason is put in
// `error`. A world file whose save would not be read back is refused, and such a save is not
// written, so that nothing is played that cannot be kept.
bool outgrows_reader(std::size_t written, std::string& error);
