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
#include "core/world_lock.h"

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

struct LoadedWorld {
    TileGrid grid;
    ItemCounts items;
};

// The stored worlds under a root folder: "worlds/NAME.json" holds a world's grid and
// "world_items/NAME.json" its inventory. Every failure is reported as one line on stderr; a file
// that cannot be read or is not of its shape is never written over.
//
// A save is one step across both files: both are staged in full beside the files they replace,
// and the rename of the grid's staged file is the moment the save counts. A save cut short
// (a kill, a power cut) is finished or undone before the worlds are next listed or the world
// is entered: a staged inventory without a staged grid beside it means the grid was replaced,
// and the inventory is put in place; otherwise the staged files are removed.
//
// A world being played is held with a WorldLock (in the hidden folder ".world_locks"), so a
// second copy of the game cannot enter it, nor finish or undo its saves.
class WorldStore {
  public:
    WorldStore(std::filesystem::path root, FileOps& ops, RandomSource random);

    // Every entry of the worlds folder in listing order, with each ".json" removed from it, but
    // for the staged files of saves; no worlds when the folder is missing. Interrupted saves of
    // worlds no other copy holds are finished or undone first.
    std::vector<std::string> get_world_names();
    // Finishes or undoes every interrupted save of a world no other copy of the game holds.
    void finish_interrupted_saves();
    // The grid and inventory of a world, which this store then holds until another world is
    // entered or the store goes; a missing items file is written anew (with the grid) and gives
    // an empty inventory. None when the world cannot be entered: its files cannot be read, its
    // missing items file cannot be written, or another copy of the game holds it.
    std::optional<LoadedWorld> load_world(const std::string& name);
    // Replaces both files of a world as one step; false when the save did not happen or is not
    // known to be whole on disk.
    bool save_world(const std::string& name, const TileGrid& grid, const ItemCounts& items);
    // Stores a newly generated world with an empty inventory; false, leaving nothing behind,
    // when its files could not be written.
    bool make_world(const std::string& name);
    // Whether either file of the name is on disk already.
    bool world_files_exist(const std::string& name);

    std::filesystem::path grid_path(const std::string& name) const;
    std::filesystem::path items_path(const std::string& name) const;

    // The line reported for the last world that could not be entered, made or saved, as stderr
    // shows it; left as it is by every call that worked.
    std::string last_error;

  private:
    // Reports why a world cannot be entered, made or saved, and keeps the line in last_error.
    std::nullopt_t fail(const std::string& line);
    // Writes both files; the reason on failure, empty on success. `lock` must be held.
    std::string write_world(const std::string& name, const TileGrid& grid, const ItemCounts& items);
    // Finishes or undoes an interrupted save of the world whose files are named `file_name`;
    // its lock must be held. The reason on failure.
    std::string finish_save(const std::string& file_name);
    // Takes the lock of the world whose files are named `file_name`, or finds it held already.
    bool lock_world(const std::string& file_name, WorldLock& lock, std::string& error);
    std::filesystem::path lock_folder() const { return root_ / ".world_locks"; }

    std::filesystem::path root_;
    FileOps& ops_;
    RandomSource random_;
    WorldLock held_;
    std::string held_file_;  // the file name of the world held_ is the lock of
};
