// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The save: both files of a world, each written with care (base/staged_file.h), replaced as one
// step, and a save cut short finished or undone. Everything goes through a FileOps, so a test
// can make any step fail.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_ops.h"
#include "base/staged_file.h"
#include "core/item_counts.h"
#include "core/tile_grid.h"

// The name a world's inventory is staged in by a save whose grid and inventory texts have
// `digest` (save_digest): "." + name + "." + 16 hex digits + ".tmp", or ".save-" + the hash of
// the name + "." + the digits + ".tmp" for a name too long for that. Never ending in ".json".
std::string staged_name(const std::string& name, std::uint64_t digest);
// The digest that `entry` carries when it is the name of a staged inventory of the file named
// `name` (as staged_name(name, digest) makes it); none for any other entry.
std::optional<std::uint64_t> digest_in_staged_name(std::string_view entry, const std::string& name);
// A staged inventory's name without its digest (the name its file's other staged files have);
// any other entry as it is.
std::string staged_name_without_digest(std::string_view entry);
// Whether a folder entry has the form of a staged file's name (with a digest or without).
bool is_staged_name(std::string_view entry);
// The staged file of a save of `file`: beside it, or beside its target when it is a symbolic
// link.
std::filesystem::path staged_beside(FileOps& ops, const std::filesystem::path& file);

// stage_file with the staged file named staged_name(name, digest): a world's inventory.
std::string stage_file(FileOps& ops, const std::filesystem::path& path, const std::string& data,
                       StagedFile& out, std::uint64_t digest);

// Replaces the grid file and the items file of world `name` as one step: both are staged and
// their folders synced before either is replaced, and the rename of the grid's staged file is
// the moment the save counts. The inventory is staged under a name that carries the digest of
// both texts, so that a start can tell from the files alone whether the grid in place is this
// save's. A file the reader would refuse is not written. The reason on failure (the old files
// whole when it came before the grid's rename; the new inventory left staged when it came
// after), empty on success. The world's lock must be held.
std::string write_world_files(FileOps& ops, const std::string& name,
                              const std::filesystem::path& grid_path,
                              const std::filesystem::path& items_path, const TileGrid& grid,
                              const ItemCounts& items);
// Finishes or undoes a save of the world whose files are `grid_path` and `items_path` that was
// cut short, from what the files hold, never from a file missing elsewhere. A staged inventory
// is put in place only when it reads back as an inventory and the digest in its name is that of
// the grid in place followed by its own bytes: then the grid in place is the one it was saved
// with. A staged inventory of an older game (".NAME.json.tmp", no digest) is put in place when
// it reads back as an inventory and no staged grid is beside it, as that game did. Every other
// staged inventory is removed and its folder synced before the staged grid goes, so that no
// crash can leave a lone staged inventory of an undone save. The reason on failure, empty on
// success. The world's lock must be held.
std::string finish_save(FileOps& ops, const std::filesystem::path& grid_path,
                        const std::filesystem::path& items_path);
// A world whose save may have been cut short, for finish_saves.
struct SaveCutShort {
    std::filesystem::path grid_path, items_path;
    // What one listing of the folders showed, when the caller listed them: the entries of the
    // items file's folder that may be its staged inventories (any other entry is passed over),
    // and whether the grid's staged file is there. None: the files are looked at here.
    std::optional<std::vector<std::string>> items_entries;
    std::optional<bool> staged_grid;
    std::string error;  // why it could not be finished or undone; empty when it was
};
// finish_save for many worlds at once, each as finish_save would, with each folder synced once
// for all of them at each point where finish_save syncs it: every staged inventory to go is
// removed (and its folder synced) before any staged inventory is put in place (and its folder
// synced), and those before any staged grid is removed (and its folder synced). Every world's
// lock must be held.
void finish_saves(FileOps& ops, std::vector<SaveCutShort>& saves);
// The staged inventories of the file at `items_path` (beside its target), as a listing of their
// folder shows them: the paths of those with a digest, and of the older game's one.
std::vector<std::filesystem::path> staged_inventories(FileOps& ops,
                                                      const std::filesystem::path& items_path);
