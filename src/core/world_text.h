// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text of a world's two files: the layout a save writes, the readers that take it back,
// and the limits that keep whatever is read within what can be saved.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_ops.h"
#include "core/item_counts.h"
#include "core/tile_grid.h"

// Limits on what a grid file may hold, far beyond any world the game makes (500 × 30; the largest
// of 4000 × 800 is 3.2 million cells). A world file is read only when both it and the file a
// save of it would write are within the byte limit, so whatever is read can be saved and read
// again.
inline constexpr int max_grid_side = 1 << 16;
inline constexpr long long max_grid_cells = 1LL << 24;
inline constexpr std::size_t max_world_file_bytes = std::size_t{256} << 20;

// The size in bytes of grid_to_json(grid) and items_to_json(items), found without writing them.
std::size_t grid_json_size(const TileGrid& grid);
std::size_t items_json_size(const ItemCounts& items);

// The grid as its file holds it: a JSON list of rows of tile names, 4-space indented, ASCII
// with every other character escaped, and no line break after the last bracket.
std::string grid_to_json(const TileGrid& grid);
// The same text handed to `put` a piece at a time, each of about `piece_bytes` (the last
// shorter), so that the text of a large grid is never held whole; false when `put` refused a
// piece (and then no more are made).
bool grid_text_pieces(const TileGrid& grid, const std::function<bool(const std::string&)>& put,
                      std::size_t piece_bytes = std::size_t{1} << 20);
// The inventory as its file holds it: a JSON object of counts in the inventory's order.
std::string items_to_json(const ItemCounts& items);
// A grid from the text of a grid file: a non-empty list of equally long, non-empty rows of
// strings. None, with the reason in `error`, for anything else.
std::optional<TileGrid> parse_grid(std::string_view text, std::string& error);
// The same, read from a file as it is read: the text is never held whole. A file of plain names
// (printable ASCII with no escapes, in any layout) is read in one pass; any other (escapes,
// other characters, or anything refused) is read again from its start by the JSON library,
// which gives the same grid or the reason it is refused. `read_failed` is set when the reason is
// the file's reading, not its text.
std::optional<TileGrid> read_grid(FileReader& file, std::string& error,
                                  bool* read_failed = nullptr);
// parse_grid by the JSON library alone, which the one pass must agree with (the fuzzer checks).
std::optional<TileGrid> parse_grid_by_library(std::string_view text, std::string& error);
// An inventory from the text of an items file: an object of whole-number counts within 64 bits,
// in the file's order. None, with the reason in `error`, for anything else.
std::optional<ItemCounts> parse_items(std::string_view text, std::string& error);

// Whether a file of `written` bytes is more than the reader takes; then the reason is put in
// `error`. A world file whose save would not be read back is refused, and such a save is not
// written, so that nothing is played that cannot be kept.
bool outgrows_reader(std::size_t written, std::string& error);
