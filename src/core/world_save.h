#pragma once

// The save: a file written with care (staged in full beside the one it replaces, synced, renamed
// over it, its folder synced), both files of a world replaced as one step, and a save cut short
// finished or undone. The staging steps serve any file kept with that care (the settings file
// too); everything goes through a FileOps, so a test can make any step fail.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/file_ops.h"
#include "core/item_counts.h"
#include "core/tile_grid.h"

// The name of the file a save of the file named `name` is staged in: "." + name + ".tmp", or a
// hash of the name for one too long for that. A world's own files end in ".json" and a staged
// file never does, so the two can never be taken for each other.
std::string staged_name(const std::string& name);
// Whether a folder entry has the form of a staged file's name.
bool is_staged_name(std::string_view entry);
// The staged file of a save of `file`: beside it, or beside its target when it is a symbolic
// link.
std::filesystem::path staged_beside(FileOps& ops, const std::filesystem::path& file);

// A file written in full beside the one it is to replace, not yet in its place.
struct StagedFile {
    std::filesystem::path path;  // the file to replace (a link's target, not the link)
    std::filesystem::path temp;  // the temporary file in the same folder
};

// Writes `data` to a temporary file beside `path` (beside its target when `path` is a symbolic
// link, so the link stays a link), with the permission bits of the file it replaces, flushed,
// synced and closed. On failure nothing is left behind and the reason is returned; empty on
// success.
std::string stage_file(FileOps& ops, const std::filesystem::path& path, const std::string& data,
                       StagedFile& out);
// Renames a staged file over the file it replaces, and syncs nothing. On failure the temporary
// file is removed, the old file is left as it was, and the reason is returned.
std::string put_in_place(FileOps& ops, const StagedFile& staged);
// Syncs a folder, so that renames in it survive a power cut; the reason on failure.
std::string sync_folder(FileOps& ops, const std::filesystem::path& dir);

// Replaces the grid file and the items file of world `name` as one step: both are staged and
// their folders synced before either is replaced, and the rename of the grid's staged file is
// the moment the save counts. A file the reader would refuse is not written. The reason on
// failure (the old files whole when it came before the grid's rename; the new inventory left
// staged when it came after), empty on success. The world's lock must be held.
std::string write_world_files(FileOps& ops, const std::string& name,
                              const std::filesystem::path& grid_path,
                              const std::filesystem::path& items_path, const TileGrid& grid,
                              const ItemCounts& items);
// Finishes or undoes a save of the world whose files are `grid_path` and `items_path` that was
// cut short: a staged inventory without a staged grid beside it means the grid was replaced, so
// it is put in place; any other staged file of the world is removed. The reason on failure,
// empty on success. The world's lock must be held.
std::string finish_save(FileOps& ops, const std::filesystem::path& grid_path,
                        const std::filesystem::path& items_path);
