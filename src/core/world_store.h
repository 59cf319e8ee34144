// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/file_ops.h"
#include "core/generate.h"
#include "core/item_counts.h"
#include "core/tile_grid.h"
#include "core/world_lock.h"
#include "core/world_maker.h"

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
// is entered: a staged inventory is put in place only beside the grid it was saved with, as the
// digest in its name tells, and when it reads back whole; otherwise the staged files are removed
// (finish_save in world_save.h).
//
// A world being played is held with a WorldLock (in the hidden folder ".world_locks"), so a
// second copy of the game cannot enter it, nor finish or undo its saves. The lock is of the grid
// file as its links lead to it (the folder it ends in, by device and inode, and its name there),
// so a world reached under another name through links is held as the world itself.
class WorldStore : public WorldMaker {
  public:
    WorldStore(std::filesystem::path root, FileOps& ops, RandomSource random);

    // Every entry of the worlds folder in listing order, with each ".json" removed from it, but
    // for the staged files of saves; no worlds when the folder is missing. Interrupted saves of
    // worlds no other copy holds are finished or undone first.
    std::vector<std::string> get_world_names();
    // Finishes or undoes every interrupted save of a world no other copy of the game holds.
    void finish_interrupted_saves();
    // Asked between two worlds while interrupted saves are finished or undone: true stops
    // there, the worlds not reached left as they are (entering one still finishes its save), so
    // that a quit asked for during a long start is honoured at once.
    std::function<bool()> stop_recovery;
    // The grid and inventory of a world, which this store then holds until another world is
    // entered or the store goes; a missing items file is written anew (with the grid) and gives
    // an empty inventory. None when the world cannot be entered: its files cannot be read, its
    // missing items file cannot be written, or another copy of the game holds it.
    std::optional<LoadedWorld> load_world(const std::string& name);
    // Lets go of the world being played, so that another store (another copy of the game) may
    // enter it; nothing is written.
    void leave_world();
    // Replaces both files of a world as one step; false when the save did not happen or is not
    // known to be whole on disk.
    bool save_world(const std::string& name, const TileGrid& grid, const ItemCounts& items);
    // Stores a newly generated world with an empty inventory; false, leaving nothing behind,
    // when its files could not be written.
    bool make_world(const std::string& name) override;
    // Whether either file of the name is on disk already.
    bool world_files_exist(const std::string& name) override;
    std::string last_failure_line() const override { return last_error; }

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
    // Takes the lock of the world whose files are named `file_name`, or finds it held already;
    // the lock's name in `taken` when asked.
    bool lock_world(const std::string& file_name, WorldLock& lock, std::string& error,
                    std::string* taken = nullptr);
    // The name of the lock of the world whose files are named `file_name`: of the grid file as
    // its links lead to it (the folder it ends in, and its name there).
    std::string lock_name_of(const std::string& file_name);
    std::string folder_id(const std::filesystem::path& dir);
    std::filesystem::path lock_folder() const { return root_ / ".world_locks"; }
    // Finishes or undoes the interrupted saves of the worlds folder whose entries are `grids`,
    // from one listing of each folder, a batch of worlds at a time.
    void recover(const std::vector<std::string>& grids);
    static constexpr std::size_t recovery_batch = 128;

    std::filesystem::path root_;
    FileOps& ops_;
    RandomSource random_;
    WorldLock held_;
    std::string held_lock_;  // the name of the lock held_ holds
};
