// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file written with care: staged in full beside the one it replaces, synced, renamed over it,
// its folder synced. The settings file is kept so, and a world's two files (core/world_save.h)
// are each staged so. Everything goes through a FileOps, so a test can make any step fail.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/file_ops.h"

// "what path: reason", the shape of every failure a file step tells.
std::string file_failure(std::string_view what, const std::filesystem::path& path,
                         std::string_view reason);

// ".save-" and 16 hex digits of a hash of the name: what stands for a name too long for a
// staged file's name.
std::string hashed_stem(const std::string& name);
// The name of the file a save of the file named `name` is staged in: "." + name + ".tmp", or
// hashed_stem(name) + ".tmp" for one too long for that.
std::string staged_name(const std::string& name);

// A file written in full beside the one it is to replace, not yet in its place.
struct StagedFile {
    std::filesystem::path path;  // the file to replace (a link's target, not the link)
    std::filesystem::path temp;  // the temporary file in the same folder
};

// Writes `data` to a temporary file beside `path` (beside its target when `path` is a symbolic
// link, so the link stays a link), with the permission bits of the file it replaces, flushed,
// synced and closed. On failure nothing is left behind and the reason is returned (a throw while
// the text is written, too); empty on success. The temporary file is named `name_of(the replaced
// file's name)`, staged_name unless told otherwise.
std::string stage_file(FileOps& ops, const std::filesystem::path& path, const std::string& data,
                       StagedFile& out);
std::string stage_file(FileOps& ops, const std::filesystem::path& path, const std::string& data,
                       StagedFile& out,
                       const std::function<std::string(const std::string&)>& name_of);
// A text made a piece at a time: each piece is handed to `put` in order, and the making stops
// (false) when `put` says it could not take one.
using TextPieces = std::function<bool(const std::function<bool(const std::string&)>& put)>;
// stage_file with the text written a piece at a time as `pieces` makes it, so that a large text
// is never held whole.
std::string stage_file(FileOps& ops, const std::filesystem::path& path, const TextPieces& pieces,
                       StagedFile& out,
                       const std::function<std::string(const std::string&)>& name_of);
// Renames a staged file over the file it replaces, and syncs nothing. On failure the temporary
// file is removed, the old file is left as it was, and the reason is returned.
std::string put_in_place(FileOps& ops, const StagedFile& staged);
// Syncs a folder, so that renames in it survive a power cut; the reason on failure.
std::string sync_folder(FileOps& ops, const std::filesystem::path& dir);
// Makes the folder `dir` when it is missing, with every missing folder above it, and syncs the
// folder that holds each one it made, so that a file then put in it and synced survives a power
// cut. The reason on failure, empty on success.
std::string make_folder(FileOps& ops, const std::filesystem::path& dir);
