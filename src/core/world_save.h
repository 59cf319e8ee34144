// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The save: the three files of a world (its grid, its inventory, and its info: the player's
// place and what the world is), each written with care (base/staged_file.h), replaced as one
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
#include "core/world_info.h"

// The files of one world.
struct WorldFiles {
    std::filesystem::path grid, items, info;
};

// The name each file of a save but the grid is staged in, by a save whose texts have `digest`
// (save_digest): "." + name + "." + 16 hex digits + ".tmp", or ".save-" + the hash of the name +
// "." + the digits + ".tmp" for a name too long for that. Never ending in ".json".
std::string staged_name(const std::string& name, std::uint64_t digest);
// The digest that `entry` carries when it is the name of a file of `name` staged with a digest
// (as staged_name(name, digest) makes it); none for any other entry.
std::optional<std::uint64_t> digest_in_staged_name(std::string_view entry, const std::string& name);
// A staged name without its digest (the name its file's other staged files have); any other
// entry as it is.
std::string staged_name_without_digest(std::string_view entry);
// Whether a folder entry has the form of a staged file's name (with a digest or without).
bool is_staged_name(std::string_view entry);
// The staged file of a save of `file`: beside it, or beside its target when it is a symbolic
// link.
std::filesystem::path staged_beside(FileOps& ops, const std::filesystem::path& file);

// What one save writes: the grid's text, made a piece at a time (a large grid's text is never
// held whole), the inventory's, and the info's. A save without an info text leaves that file as
// it is (one the reader refused, which is never written over) and is a save of two files, as the
// game before the third file made them.
struct SaveTexts {
    TextPieces grid;
    std::size_t grid_bytes = 0;
    std::string items;
    std::optional<std::string> info;
};
// The texts of a save of `grid`, `items` and `info` (none: the info file is left as it is).
// None, with the reason in `error`, for a name that cannot be written (not UTF-8).
std::optional<SaveTexts> save_texts(const TileGrid& grid, const ItemCounts& items,
                                    const std::optional<WorldInfo>& info, std::string& error);

// Replaces the files of world `name` as one step: every one is staged and its folder synced
// before any is replaced, and the rename of the grid's staged file is the moment the save
// counts. The other files are staged under names that carry the digest of every text of the
// save, so that a start can tell from the files alone whether the grid in place is this save's.
// A file the reader would refuse is not written. The reason on failure (the old files whole when
// it came before the grid's rename; the other new files left staged when it came after), empty
// on success. The world's lock must be held.
std::string write_world_files(FileOps& ops, const std::string& name, const WorldFiles& files,
                              const SaveTexts& texts);

// Finishes or undoes a save of the world whose files are `files` that was cut short, from what
// the files hold, never from a file missing elsewhere. The staged files of a save are put in
// place only when the digest in their names is that of the grid in place followed by the
// inventory and the info (each the staged one when there is one, else the one in place), and
// every one of them reads back: then the grid in place is the one they were saved with. (The
// digest of the grid and inventory alone stands for a save of two files.) A staged inventory of
// an older game (".NAME.json.tmp", no digest) is put in place when it reads back as an inventory
// and no staged grid is beside it, as that game did. Every other staged file is removed and its
// folder synced before the staged grid goes, so that no crash can leave a lone staged file of an
// undone save. The reason on failure, empty on success. The world's lock must be held.
std::string finish_save(FileOps& ops, const WorldFiles& files);
// A world whose save may have been cut short, for finish_saves.
struct SaveCutShort {
    WorldFiles files;
    // What one listing of the folders showed, when the caller listed them: the entries of the
    // items file's folder and of the info file's that may be their staged files (any other entry
    // is passed over), and whether the grid's staged file is there. None: the files are looked
    // at here.
    std::optional<std::vector<std::string>> items_entries, info_entries;
    std::optional<bool> staged_grid;
    // Whether `files` are where their links lead already (then they are taken as they are).
    bool resolved = false;
    std::string error;  // why it could not be finished or undone; empty when it was
};
// finish_save for many worlds at once, each as finish_save would, with each folder synced once
// for all of them at each point where finish_save syncs it: every staged file to go is removed
// (and its folder synced) before any staged file is put in place (and its folder synced), and
// those before any staged grid is removed (and its folder synced). Every world's lock must be
// held.
void finish_saves(FileOps& ops, std::vector<SaveCutShort>& saves);
// The staged files of the file at `path` (beside its target), as a listing of their folder shows
// them: the paths of those with a digest, and of the older game's one.
std::vector<std::filesystem::path> staged_files_of(FileOps& ops, const std::filesystem::path& path);
