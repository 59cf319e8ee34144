// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A world renamed or deleted as one step, across its three files in their three folders. The
// step is written first in a journal beside the grid ("worlds/.NAME.json.move.tmp", or the
// hashed stem of a name too long for that, with ".move.tmp"), synced; then the files are moved
// (renamed, sent to the trash or removed) with the grid's move as the moment the step counts:
// the inventory and the info before it for a rename, after it for a delete. A start that finds
// a journal finishes the step when the grid has moved and undoes it when it has not, so that a
// kill or a power cut at any moment leaves the world whole, under its old name or its new one,
// or gone. Everything goes through a FileOps, so a test can make any step fail.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_ops.h"
#include "core/world_save.h"

// The journal's name for world files named `file_name` ("NAME.json").
std::string journal_name(const std::string& file_name);
// Whether a folder entry has the form of a journal's name.
bool is_journal_name(std::string_view entry);

// What a journal says: the world it is of, and the name it is renamed to, or how it is
// deleted.
struct WorldMove {
    std::string world;
    std::optional<std::string> rename_to;  // a rename; none: a delete
    bool to_trash = true;                  // a delete: to the trash, or removed for good
};
std::string journal_text(const WorldMove& move);
std::optional<WorldMove> parse_journal(std::string_view text);

// Renames the world whose files are `from` to `to` (none of which may exist), with the journal
// at `journal`. The reason on failure, empty on success: a failure before the grid's move
// leaves the world under its old name (what was moved moved back), after it under its new name.
// Both names' locks must be held.
std::string rename_world_files(FileOps& ops, const std::filesystem::path& journal,
                               const WorldMove& move, const WorldFiles& from, const WorldFiles& to);

// Deletes the world whose files are `files`, with the journal at `journal`: each file moved to
// the trash, or removed for good. `no_trash` when a file to go to the trash has none (and the
// world is as it was). The reason on failure in `error`: a failure before the grid went leaves
// the world as it was; after it, what is left goes at the next start. Its lock must be held.
enum class DeleteOutcome { deleted, no_trash, failed };
DeleteOutcome delete_world_files(FileOps& ops, const std::filesystem::path& journal,
                                 const WorldMove& move, const WorldFiles& files,
                                 std::string& error);

// Finishes or undoes the step `move` of the journal at `journal` (none: a journal that does not
// read back, which was never followed by a move), then removes the journal. `from` are the
// files of the world it is of, `to` those of the name a rename gives it. The reason on failure
// (the journal then stays, for the next start), empty on success. The locks of both names must
// be held.
std::string finish_move(FileOps& ops, const std::filesystem::path& journal,
                        const std::optional<WorldMove>& move, const WorldFiles& from,
                        const WorldFiles& to);
