#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_ops.h"
#include "core/generate.h"
#include "core/item_counts.h"
#include "core/tile_grid.h"

// Limits on what a grid file may hold, far beyond any world the game makes (500 × 30).
inline constexpr int max_grid_side = 1 << 16;
inline constexpr long long max_grid_cells = 1LL << 24;
inline constexpr std::size_t max_world_file_bytes = std::size_t{256} << 20;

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

struct LoadedWorld {
    TileGrid grid;
    ItemCounts items;
};

// The stored worlds under a root folder: "worlds/NAME.json" holds a world's grid and
// "world_items/NAME.json" its inventory. Every failure is reported as one line on stderr; a file
// that cannot be read or is not of its shape is never written over.
class WorldStore {
  public:
    WorldStore(std::filesystem::path root, FileOps& ops, RandomSource random);

    // Every entry of the worlds folder in listing order, with each ".json" removed from it; no
    // worlds when the folder is missing.
    std::vector<std::string> get_world_names();
    // The grid and inventory of a world; a missing items file is written anew (with the grid)
    // and gives an empty inventory.
    std::optional<LoadedWorld> load_world(const std::string& name);
    // Replaces both files of a world, the grid first; false when either could not be written.
    bool save_world(const std::string& name, const TileGrid& grid, const ItemCounts& items);
    // Stores a newly generated world with an empty inventory; false, leaving nothing behind,
    // when its files could not be written.
    bool make_world(const std::string& name);
    // Whether either file of the name is on disk already.
    bool world_files_exist(const std::string& name);

    std::filesystem::path grid_path(const std::string& name) const;
    std::filesystem::path items_path(const std::string& name) const;

    // The line reported for the last world that could not be loaded or saved, as stderr shows
    // it; left as it is by every call that worked.
    std::string last_error;

  private:
    // Reports a failure on stderr and keeps it in last_error.
    void fail(const std::string& line);

    std::filesystem::path root_;
    FileOps& ops_;
    RandomSource random_;
};
