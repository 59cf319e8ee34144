// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/file_ops.h"
#include "core/generate.h"
#include "core/item_counts.h"
#include "core/tile_grid.h"
#include "core/world_info.h"
#include "core/world_kind.h"
#include "core/world_lock.h"
#include "core/world_maker.h"
#include "core/world_moves.h"
#include "core/world_save.h"

struct LoadedWorld {
    TileGrid grid;
    ItemCounts items;
    // The world's info; none when its file is there but cannot be read (then it is never
    // written over: a save of the world leaves it as it is). A world without the file has the
    // info of a new world (no place: the player starts at the spawn).
    std::optional<WorldInfo> info = WorldInfo{};
};

// A stored world as the worlds screen lists it.
struct ListedWorld {
    std::string name;
    // When it was last played (saved), in seconds since 1970 (UTC): as its info file says, else
    // when its grid file last changed; none when neither is known.
    std::optional<std::int64_t> last_played;
};

// The stored worlds under a root folder: "worlds/NAME.json" holds a world's grid,
// "world_items/NAME.json" its inventory and "world_info/NAME.json" its info (the player's
// place; world_info.h). Every failure is reported as one line on stderr; a file that cannot be
// read or is not of its shape is never written over.
//
// A save is one step across the three files: all are staged in full beside the files they
// replace, and the rename of the grid's staged file is the moment the save counts. A save cut
// short (a kill, a power cut) is finished or undone before the worlds are next listed or the
// world is entered: the other staged files are put in place only beside the grid they were
// saved with, as the digest in their names tells, and when they read back whole; otherwise the
// staged files are removed (finish_save in world_save.h). A rename or a delete is one step too
// (world_moves.h), finished or undone at the same points.
//
// A world being played is held with a WorldLock (in the hidden folder ".world_locks"), so a
// second copy of the game cannot enter it, nor finish or undo its saves. The lock is of the grid
// file as its links lead to it (the folder it ends in, by device and inode, and its name there),
// so a world reached under another name through links is held as the world itself. Every copy
// that holds a world lock also shares ".world_locks/players.lck"; a copy that finds nobody
// sharing it holds it alone while it finishes the interrupted saves of the worlds, and then
// needs no lock of each world (nor makes one file per world for it).
class WorldStore : public WorldMaker {
  public:
    WorldStore(std::filesystem::path root, FileOps& ops, RandomSource random);
    ~WorldStore() override;
    WorldStore(const WorldStore&) = delete;
    WorldStore& operator=(const WorldStore&) = delete;

    // Every entry of the worlds folder in listing order, with each ".json" removed from it, but
    // for the staged files of saves and the journals of renames and deletes; no worlds when the
    // folder is missing. Interrupted saves, renames and deletes of worlds no other copy holds are
    // finished or undone first.
    std::vector<std::string> get_world_names();
    // The worlds as get_world_names lists them, the last played first (those not known last,
    // in listing order).
    std::vector<ListedWorld> worlds_last_played_first();
    // Finishes or undoes every interrupted save, rename and delete of a world no other copy of
    // the game holds, and removes the lock files of other worlds folders (a copy or a restore of
    // the game's folder leaves them) that no copy holds.
    void finish_interrupted_saves();
    // Asked between two worlds while interrupted saves are finished or undone: true stops
    // there, the worlds not reached left as they are (entering one still finishes its save), so
    // that a quit asked for during a long start is honoured at once.
    std::function<bool()> stop_recovery;
    // The time a save records as its world's last played, in seconds since 1970 (UTC): the
    // system's clock unless a test gives another.
    std::function<std::int64_t()> clock;

    // The grid, inventory and info of a world, which this store then holds until another world
    // is entered or the store goes; a missing items file is written anew (with the grid) and
    // gives an empty inventory. None when the world cannot be entered: its grid or items file
    // cannot be read, its missing items file cannot be written, or another copy of the game
    // holds it. An info file that cannot be read is told in one line, and the world is entered
    // without it.
    std::optional<LoadedWorld> load_world(const std::string& name);
    // Lets go of the world being played, so that another store (another copy of the game) may
    // enter it; nothing is written.
    void leave_world();
    // Replaces the files of a world as one step, `info` with the time of the save as its last
    // played (none: the info file is left as it is); false when the save did not happen or is
    // not known to be whole on disk.
    bool save_world(const std::string& name, const TileGrid& grid, const ItemCounts& items,
                    const std::optional<WorldInfo>& info = WorldInfo{});
    // Stores a newly generated world with an empty inventory; false, leaving nothing behind,
    // when its files could not be written. Without a kind it is classic, exactly the world "make
    // world" has always made.
    bool make_world(const std::string& name) override;
    // The same for a world of `kind`: a classic one as above (`size` unused); a varied one of
    // `size` from a seed drawn from the store's random source, its info giving the kind
    // ("kind": "varied"), the size ("size": "small", "medium" or "large") and the player's place
    // where the player starts (find_spawn), facing left with nothing selected.
    bool make_world(const std::string& name, WorldKind kind, WorldSize size);
    // The pixels of a cell as the player's place counts them (the world screen's tiles).
    static constexpr int place_cell_pixels = 32;
    // Whether any file of the name is on disk already.
    bool world_files_exist(const std::string& name) override;
    std::string last_failure_line() const override { return last_error; }

    // Why `name` may not be the new name of a world (the rules of a new world's name: at least
    // three characters, none of them a control or format character, no "/", "\" or ".json", and
    // no world or world file of that name yet), as a notice tells it; empty when it may.
    std::string new_name_refusal(const std::string& name);
    // Renames world `from` to `to` (which new_name_refusal allows), every file of it in one step
    // (world_moves.h); false, with the world under its old name, when it could not be done (a
    // world another copy plays among the reasons).
    bool rename_world(const std::string& from, const std::string& to);
    // Makes a copy of world `name` from its stored files, named "NAME copy", or "NAME copy 2",
    // "NAME copy 3" and so on, the first whose name is free; its name, or none when it could not
    // be made (nothing of it is left then).
    std::optional<std::string> copy_world(const std::string& name);
    // Deletes world `name`: its files moved to the desktop's trash (to be put back from there by
    // the file manager), or removed when `for_good`. `no_trash` when there is no trash for them
    // (nothing is done: the player may be asked whether to delete the world for good). A world
    // another copy plays is refused.
    DeleteOutcome delete_world(const std::string& name, bool for_good = false);

    std::filesystem::path grid_path(const std::string& name) const;
    std::filesystem::path items_path(const std::string& name) const;
    std::filesystem::path info_path(const std::string& name) const;
    WorldFiles files_of(const std::string& name) const;

    // The line reported for the last world that could not be entered, made, saved, renamed,
    // copied or deleted, as stderr shows it; left as it is by every call that worked.
    std::string last_error;

  private:
    // Reports why a world cannot be entered, made or saved, and keeps the line in last_error.
    std::nullopt_t fail(const std::string& line);
    // Writes the files; the reason on failure, empty on success. `lock` must be held.
    std::string write_world(const std::string& name, const TileGrid& grid, const ItemCounts& items,
                            const std::optional<WorldInfo>& info);
    // Takes the lock of the world whose files are named `file_name`, or finds it held already;
    // the lock's name in `taken` when asked. The players' lock is shared while it is held.
    bool lock_world(const std::string& file_name, WorldLock& lock, std::string& error,
                    std::string* taken = nullptr);
    // The name of the lock of the world whose files are named `file_name`: of the grid file as
    // its links lead to it (the folder it ends in, and its name there).
    std::string lock_name_of(const std::string& file_name);
    std::string folder_id(const std::filesystem::path& dir);
    std::filesystem::path lock_folder() const { return root_ / ".world_locks"; }
    std::filesystem::path players_lock() const { return lock_folder() / "players.lck"; }
    // Shares the players' lock for as long as a world lock may be held, waiting a little for a
    // copy that holds it alone; false, with the reason, when it cannot be had.
    bool share_players(std::string& error);
    void unshare_players();
    class PlayersShare;
    // Finishes or undoes the interrupted saves, renames and deletes of the worlds folder whose
    // entries are `grids`, from one listing of each folder, a batch of worlds at a time.
    void recover(const std::vector<FileOps::Entry>& grids);
    void recover_moves(const std::vector<std::string>& grids, bool alone);
    void remove_stale_locks();
    // Stores the world `make` generates, with an empty inventory and `info_of` its grid.
    bool make_new_world(const std::string& name, const std::function<TileGrid()>& make,
                        const std::function<WorldInfo(const TileGrid&)>& info_of);
    // The first of "NAME copy", "NAME copy 2", ... that is free.
    std::optional<std::string> free_copy_name(const std::string& name);
    static constexpr std::size_t recovery_batch = 4096;

    std::filesystem::path root_;
    FileOps& ops_;
    RandomSource random_;
    WorldLock held_;
    std::string held_lock_;  // the name of the lock held_ holds
    int players_handle_ = -1;
    int players_users_ = 0;  // the world lock held_ and the calls now holding world locks
};
