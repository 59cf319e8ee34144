// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/world_moves.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/staged_file.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {
constexpr std::string_view journal_tail = ".move.tmp";

// The files a rename moves before the grid, and a delete after it.
std::vector<std::pair<const fs::path*, const fs::path*>> others(const WorldFiles& from,
                                                                const WorldFiles& to) {
    return {{&from.items, &to.items}, {&from.info, &to.info}};
}

// Writes the journal, synced, its folder synced: from then on a start finds it.
std::string write_journal(FileOps& ops, const fs::path& journal, const WorldMove& move) {
    StagedFile staged;
    if (auto why = stage_file(ops, journal, journal_text(move), staged,
                              [](const std::string& name) { return name; });
        !why.empty())
        return why;
    return sync_folder(ops, journal.parent_path());
}

// Removes the journal and syncs its folder: the step is over.
std::string end_journal(FileOps& ops, const fs::path& journal) {
    ops.remove(journal);
    if (ops.exists(journal)) return file_failure("cannot remove", journal, "it is still there");
    return sync_folder(ops, journal.parent_path());
}

// Puts back what a rename moved of the files other than the grid, then ends the journal.
std::string undo_rename(FileOps& ops, const fs::path& journal, const WorldFiles& from,
                        const WorldFiles& to) {
    std::string error;
    for (const auto& [old_path, new_path] : others(from, to)) {
        if (ops.exists(*old_path) || !ops.exists(*new_path)) continue;
        if (!ops.rename(*new_path, *old_path, error))
            return file_failure("cannot move back", *new_path, error);
        if (auto why = sync_folder(ops, old_path->parent_path()); !why.empty()) return why;
    }
    return end_journal(ops, journal);
}

// One file of a world to go: to the trash, or removed.
FileOps::Trash send_away(FileOps& ops, const fs::path& path, bool to_trash, std::string& error) {
    if (to_trash) return ops.trash(path, error);
    ops.remove(path);
    if (!ops.exists(path)) return FileOps::Trash::moved;
    error = "it is still there";
    return FileOps::Trash::failed;
}

// After the grid went: the other files go too, then the journal.
std::string finish_delete(FileOps& ops, const fs::path& journal, const WorldMove& move,
                          const WorldFiles& files) {
    std::string error;
    for (const auto& [path, unused] : others(files, files)) {
        if (!ops.exists(*path)) continue;
        if (send_away(ops, *path, move.to_trash, error) != FileOps::Trash::moved)
            return file_failure(move.to_trash ? "cannot move to the trash" : "cannot remove", *path,
                                error);
        if (auto why = sync_folder(ops, path->parent_path()); !why.empty()) return why;
    }
    return end_journal(ops, journal);
}
}  // namespace

std::string journal_name(const std::string& file_name) {
    std::string name = "." + file_name + std::string(journal_tail);
    if (name.size() > NAME_MAX) name = hashed_stem(file_name) + std::string(journal_tail);
    return name;
}

bool is_journal_name(std::string_view entry) {
    return entry.size() > journal_tail.size() + 1 && entry.front() == '.' &&
           entry.ends_with(journal_tail);
}

std::string journal_text(const WorldMove& move) {
    Json j = Json::object();
    j["world"] = move.world;
    if (move.rename_to)
        j["rename_to"] = *move.rename_to;
    else
        j["delete"] = move.to_trash ? "to the trash" : "for good";
    return j.dump(4, ' ', true);
}

std::optional<WorldMove> parse_journal(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    const Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const auto world = j.find("world");
    if (world == j.end() || !world->is_string()) return std::nullopt;
    WorldMove move;
    move.world = world->get<std::string>();
    if (const auto to = j.find("rename_to"); to != j.end()) {
        if (!to->is_string()) return std::nullopt;
        move.rename_to = to->get<std::string>();
        return move;
    }
    const auto how = j.find("delete");
    if (how == j.end() || !(*how == "to the trash" || *how == "for good")) return std::nullopt;
    move.to_trash = *how == "to the trash";
    return move;
}

std::string rename_world_files(FileOps& ops, const fs::path& journal, const WorldMove& move,
                               const WorldFiles& from, const WorldFiles& to) {
    if (auto why = write_journal(ops, journal, move); !why.empty()) {
        ops.remove(journal);
        return why;
    }
    std::string error;
    auto undone = [&](std::string why) {
        if (auto undo = undo_rename(ops, journal, from, to); !undo.empty())
            why += " (and " + undo + "; the next start puts it back)";
        return why;
    };
    // The inventory and the info first, each folder synced, so that the grid's move (the
    // moment the world has its new name) finds them moved.
    for (const auto& [old_path, new_path] : others(from, to)) {
        if (!ops.exists(*old_path)) continue;
        if (!ops.rename(*old_path, *new_path, error))
            return undone(file_failure("cannot rename", *old_path, error));
        if (auto why = sync_folder(ops, new_path->parent_path()); !why.empty()) return undone(why);
    }
    if (!ops.rename(from.grid, to.grid, error))
        return undone(file_failure("cannot rename", from.grid, error));
    if (auto why = sync_folder(ops, to.grid.parent_path()); !why.empty()) return why;
    return end_journal(ops, journal);
}

DeleteOutcome delete_world_files(FileOps& ops, const fs::path& journal, const WorldMove& move,
                                 const WorldFiles& files, std::string& error) {
    if (move.to_trash && !ops.has_trash(files.grid)) return DeleteOutcome::no_trash;
    if (error = write_journal(ops, journal, move); !error.empty()) {
        ops.remove(journal);
        return DeleteOutcome::failed;
    }
    // The grid first: once it is gone the world is gone, and what is left of it goes after.
    std::string why;
    switch (send_away(ops, files.grid, move.to_trash, why)) {
        case FileOps::Trash::moved:
            break;
        case FileOps::Trash::no_trash:
            end_journal(ops, journal);
            return DeleteOutcome::no_trash;
        case FileOps::Trash::failed:
            error = file_failure(move.to_trash ? "cannot move to the trash" : "cannot remove",
                                 files.grid, why);
            end_journal(ops, journal);
            return DeleteOutcome::failed;
    }
    if (error = sync_folder(ops, files.grid.parent_path()); !error.empty())
        return DeleteOutcome::failed;
    if (error = finish_delete(ops, journal, move, files); !error.empty())
        return DeleteOutcome::failed;
    return DeleteOutcome::deleted;
}

std::string finish_move(FileOps& ops, const fs::path& journal, const std::optional<WorldMove>& move,
                        const WorldFiles& from, const WorldFiles& to) {
    // A journal is synced before anything moves: one that does not read back was cut short
    // before it was, and nothing moved.
    if (!move) return end_journal(ops, journal);
    if (move->rename_to) {
        // The grid's move is the moment the rename counts: after it, the rest moves on; before
        // it, what moved goes back.
        if (ops.exists(from.grid) || !ops.exists(to.grid))
            return undo_rename(ops, journal, from, to);
        std::string error;
        for (const auto& [old_path, new_path] : others(from, to)) {
            if (ops.exists(*new_path) || !ops.exists(*old_path)) continue;
            if (!ops.rename(*old_path, *new_path, error))
                return file_failure("cannot rename", *old_path, error);
            if (auto why = sync_folder(ops, new_path->parent_path()); !why.empty()) return why;
        }
        return end_journal(ops, journal);
    }
    if (ops.exists(from.grid)) return end_journal(ops, journal);
    return finish_delete(ops, journal, *move, from);
}
