// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/world_save.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "core/save_digest.h"
#include "core/world_text.h"

namespace fs = std::filesystem;

namespace {

// Undoes a save before its grid was replaced. The staged inventory goes first: left alone, it
// would say the grid had been replaced.
void undo_staging(FileOps& ops, const fs::path& staged_items, const fs::path& staged_grid) {
    ops.remove(staged_items);
    if (!ops.exists(staged_items)) ops.remove(staged_grid);
}
}  // namespace

namespace {
// What a staged inventory's name holds before its digest: "." + name + ".", or the hashed stem
// and "." when the whole name would pass the longest file name a folder takes.
std::string digest_prefix(const std::string& name) {
    std::string prefix = "." + name + ".";
    if (prefix.size() + 16 + 4 > NAME_MAX) prefix = hashed_stem(name) + ".";
    return prefix;
}

bool all_hex(std::string_view s) {
    return s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The length of "." + 16 hex digits + ".tmp", the end of a staged inventory's name.
constexpr std::size_t digest_tail = 1 + 16 + 4;

// Whether `entry` is a staged name without a digest.
bool is_plain_staged_name(std::string_view entry) {
    if (entry.size() > 10 && entry.front() == '.' && entry.ends_with(".json.tmp")) return true;
    constexpr std::string_view head = ".save-", tail = ".tmp";
    if (entry.size() != head.size() + 16 + tail.size() || !entry.starts_with(head) ||
        !entry.ends_with(tail))
        return false;
    return all_hex(entry.substr(head.size(), 16));
}
}  // namespace

std::string staged_name(const std::string& name, std::uint64_t digest) {
    return digest_prefix(name) + digest_hex(digest) + ".tmp";
}

std::optional<std::uint64_t> digest_in_staged_name(std::string_view entry,
                                                   const std::string& name) {
    const std::string prefix = digest_prefix(name);
    if (entry.size() != prefix.size() + digest_tail - 1 || !entry.starts_with(prefix) ||
        !entry.ends_with(".tmp"))
        return std::nullopt;
    const std::string_view hex = entry.substr(prefix.size(), 16);
    if (!all_hex(hex)) return std::nullopt;
    return std::stoull(std::string(hex), nullptr, 16);
}

std::string staged_name_without_digest(std::string_view entry) {
    // A staged inventory: a staged name with "." and a digest before its ".tmp".
    if (entry.size() > digest_tail && entry.ends_with(".tmp")) {
        const std::size_t at = entry.size() - digest_tail;
        std::string plain = std::string(entry.substr(0, at)) + ".tmp";
        if (entry[at] == '.' && all_hex(entry.substr(at + 1, 16)) && is_plain_staged_name(plain))
            return plain;
    }
    return std::string(entry);
}

bool is_staged_name(std::string_view entry) {
    return is_plain_staged_name(entry) || is_plain_staged_name(staged_name_without_digest(entry));
}

fs::path staged_beside(FileOps& ops, const fs::path& file) {
    const fs::path target = ops.resolve_link(file);
    return target.parent_path() / staged_name(target.filename().string());
}

std::string stage_file(FileOps& ops, const std::filesystem::path& path, const std::string& data,
                       StagedFile& out, std::uint64_t digest) {
    return stage_file(ops, path, data, out,
                      [digest](const std::string& name) { return staged_name(name, digest); });
}

std::string write_world_files(FileOps& ops, const std::string& name, const fs::path& gpath,
                              const fs::path& ipath, const TileGrid& grid,
                              const ItemCounts& items) {
    auto failed = [&](const fs::path& path, const std::string& why) {
        return "cannot save " + path.string() + ": " + why;
    };
    std::string error;
    std::string grid_text, items_text;
    try {
        // A file the reader would refuse is not written: the old one, which it can read, stays.
        if (outgrows_reader(grid_json_size(grid), error)) return failed(gpath, error);
        if (outgrows_reader(items_json_size(items), error)) return failed(ipath, error);
        grid_text = grid_to_json(grid);
        items_text = items_to_json(items);
    } catch (const nlohmann::json::exception& e) {
        // A name that is not UTF-8 (none is read from a file or made in play).
        return "cannot save world \"" + name + "\": " + e.what();
    }
    for (const auto& path : {gpath, ipath})
        if (error = make_folder(ops, path.parent_path()); !error.empty())
            return failed(path, "cannot create its folder: " + error);
    const std::uint64_t digest = save_digest(grid_text, items_text);
    // The same save made again after one whose inventory could not be put in place: that staged
    // inventory (a file) is finished first, so that staging this one anew never truncates it
    // while the grid in place is the one it belongs with.
    {
        const fs::path items_target = ops.resolve_link(ipath);
        const fs::path same =
            items_target.parent_path() / staged_name(items_target.filename().string(), digest);
        if (ops.exists(same) && ops.read_file(same, max_world_file_bytes, error))
            if (error = finish_save(ops, gpath, ipath); !error.empty()) return failed(ipath, error);
    }

    // Both files are written in full, synced, and their folders synced, before either takes its
    // old one's place. The staged inventory's name carries the digest of both texts: a start
    // puts it in place only beside the grid it was saved with.
    StagedFile grid_file, items_file;
    if (error = stage_file(ops, gpath, grid_text, grid_file); !error.empty())
        return failed(gpath, error);
    if (error = sync_folder(ops, grid_file.temp.parent_path()); !error.empty()) {
        ops.remove(grid_file.temp);
        return failed(gpath, error);
    }
    if (error = stage_file(ops, ipath, items_text, items_file, digest); !error.empty()) {
        ops.remove(grid_file.temp);
        return failed(ipath, error);
    }
    if (error = sync_folder(ops, items_file.temp.parent_path()); !error.empty()) {
        undo_staging(ops, items_file.temp, grid_file.temp);
        return failed(ipath, error);
    }
    // The save counts from this rename on.
    if (!ops.rename(grid_file.temp, grid_file.path, error)) {
        undo_staging(ops, items_file.temp, grid_file.temp);
        return failed(gpath, "cannot replace " + grid_file.path.string() + ": " + error);
    }
    std::string first;
    if (error = sync_folder(ops, grid_file.path.parent_path()); !error.empty())
        first = failed(gpath, error);
    if (!ops.rename(items_file.temp, items_file.path, error)) {
        // The staged inventory stays: the next listing of the worlds, or entering this one,
        // puts it in place.
        return failed(ipath, "cannot replace " + items_file.path.string() + ": " + error +
                                 " (the new inventory stays staged in " + items_file.temp.string() +
                                 " until the next start)");
    }
    if (error = sync_folder(ops, items_file.path.parent_path()); !error.empty() && first.empty())
        first = failed(ipath, error);
    return first;
}

std::vector<fs::path> staged_inventories(FileOps& ops, const fs::path& items_path) {
    const fs::path items = ops.resolve_link(items_path);
    const fs::path folder = items.parent_path();
    const std::string file = items.filename().string();
    std::vector<fs::path> found;
    std::string error;
    const auto entries = ops.list_dir(folder, error);
    if (!entries) return found;
    for (const std::string& e : *entries)
        if (digest_in_staged_name(e, file) || e == staged_name(file)) found.push_back(folder / e);
    return found;
}

namespace {
// Whether a staged file reads back as an inventory.
bool reads_as_items(FileOps& ops, const fs::path& path) {
    std::string error;
    auto data = ops.read_file(path, max_world_file_bytes, error);
    return data && parse_items(*data, error);
}
}  // namespace

namespace {
// One world's save cut short, as finish_saves undoes or finishes it.
struct Plan {
    SaveCutShort* save;
    fs::path items, folder, staged_grid;
    std::optional<fs::path> keep;  // the staged inventory to put in place
    std::vector<fs::path> discard;
    bool has_staged_grid = false;
    bool live = true;  // no step of it has failed
};

Plan plan_of(FileOps& ops, SaveCutShort& save) {
    Plan plan{&save, {}, {}, {}, {}, {}, false, true};
    const fs::path grid = ops.resolve_link(save.grid_path);
    plan.items = ops.resolve_link(save.items_path);
    plan.staged_grid = grid.parent_path() / staged_name(grid.filename().string());
    plan.folder = plan.items.parent_path();
    const std::string file = plan.items.filename().string();
    const fs::path older = plan.folder / staged_name(file);  // an older game's, with no digest
    std::string error;
    // A folder that cannot be listed (a file in its place, say) shows no staged inventory; the
    // entry then fails on the items file itself, with its own reason.
    std::optional<std::vector<std::string>> listed;
    if (!save.items_entries) listed = ops.list_dir(plan.folder, error);
    const std::vector<std::string>& entries =
        save.items_entries ? *save.items_entries : listed.value_or(std::vector<std::string>{});
    std::vector<std::pair<fs::path, std::uint64_t>> staged;
    for (const std::string& e : entries)
        if (auto digest = digest_in_staged_name(e, file))
            staged.emplace_back(plan.folder / e, *digest);
    const bool has_older = save.items_entries ? std::find(entries.begin(), entries.end(),
                                                          older.filename()) != entries.end()
                                              : ops.exists(older);
    plan.has_staged_grid = save.staged_grid ? *save.staged_grid : ops.exists(plan.staged_grid);

    // Which staged inventory, if any, belongs with the grid in place.
    if (!staged.empty()) {
        const auto grid_text = ops.read_file(grid, max_world_file_bytes, error);
        // The digest first: a staged inventory of another grid is never parsed.
        for (const auto& [path, digest] : staged) {
            if (!grid_text) break;
            const auto text = ops.read_file(path, max_world_file_bytes, error);
            if (text && save_digest(*grid_text, *text) == digest && parse_items(*text, error)) {
                plan.keep = path;
                break;
            }
        }
    }
    // An older game's staged inventory carries no digest. Alone, it is what that game left
    // between its two renames (its grid replaced), so it is put in place, as that game did,
    // but only when it reads back whole; beside a staged grid, that save was not made.
    if (!plan.keep && has_older && !plan.has_staged_grid && reads_as_items(ops, older))
        plan.keep = older;
    for (const auto& [path, digest] : staged)
        if (path != plan.keep) plan.discard.push_back(path);
    if (has_older && plan.keep != older) plan.discard.push_back(older);
    return plan;
}

// Syncs the folder `folder_of` gives of every live plan that `wants`, each folder once; a
// failure fails every plan in that folder.
template <class Wants, class FolderOf>
void sync_folders_of(FileOps& ops, std::vector<Plan>& plans, Wants wants, FolderOf folder_of) {
    std::map<fs::path, std::vector<Plan*>> by_folder;
    for (Plan& plan : plans)
        if (plan.live && wants(plan)) by_folder[folder_of(plan)].push_back(&plan);
    for (auto& [folder, in_it] : by_folder)
        if (auto why = sync_folder(ops, folder); !why.empty())
            for (Plan* plan : in_it) plan->save->error = why, plan->live = false;
}
}  // namespace

void finish_saves(FileOps& ops, std::vector<SaveCutShort>& saves) {
    std::vector<Plan> plans;
    plans.reserve(saves.size());
    for (SaveCutShort& save : saves) {
        save.error.clear();
        plans.push_back(plan_of(ops, save));
    }
    // Every staged inventory that is not put in place goes first, durably, before any staged
    // grid does.
    for (Plan& plan : plans)
        for (const fs::path& path : plan.discard) ops.remove(path);
    for (Plan& plan : plans)
        for (const fs::path& path : plan.discard)
            if (plan.live && ops.exists(path)) {
                plan.save->error = file_failure("cannot remove", path, "it is still there");
                plan.live = false;
            }
    sync_folders_of(
        ops, plans, [](const Plan& p) { return !p.discard.empty(); },
        [](const Plan& p) { return p.folder; });
    std::string error;
    for (Plan& plan : plans)
        if (plan.live && plan.keep && !ops.rename(*plan.keep, plan.items, error)) {
            plan.save->error = file_failure("cannot replace", plan.items, error);
            plan.live = false;
        }
    sync_folders_of(
        ops, plans, [](const Plan& p) { return p.keep.has_value(); },
        [](const Plan& p) { return p.folder; });
    for (Plan& plan : plans)
        if (plan.live && plan.has_staged_grid) ops.remove(plan.staged_grid);
    sync_folders_of(
        ops, plans, [](const Plan& p) { return p.has_staged_grid; },
        [](const Plan& p) { return p.staged_grid.parent_path(); });
}

std::string finish_save(FileOps& ops, const fs::path& grid_path, const fs::path& items_path) {
    std::vector<SaveCutShort> one{{grid_path, items_path, std::nullopt, std::nullopt, {}}};
    finish_saves(ops, one);
    return one.front().error;
}
