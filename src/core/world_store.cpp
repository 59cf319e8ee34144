// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/world_store.h"

#include <climits>
#include <cstdio>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "base/report.h"
#include "core/world_save.h"
#include "core/world_text.h"

namespace {
namespace fs = std::filesystem;

// A world's name becomes part of two file names. A slash would take them into another folder
// (or, leading, anywhere at all) and a NUL byte would cut them short, so such a name is no
// world's; the start menu never lets one be typed, and the store never follows one. The reason
// when the name is refused, empty when it is not.
std::string refused_name(const std::string& name, const char* doing) {
    if (name.find_first_of(std::string_view("/\0", 2)) == std::string::npos) return {};
    return std::string("cannot ") + doing + " world \"" + name +
           "\": a world name cannot hold / or a NUL byte";
}

// The lock of the world whose grid's staged files are named `staged` in the folder `folder_id`
// tells apart (FileOps::folder_identity): "." + that identity + the staged name with ".lck" for
// ".tmp", or a hash of the staged name in its place when that would be too long a file name.
// Keyed by the folder the grid file ends in after its links, and not by the world's name, a
// world reached through a linked alias has the same lock as the world itself.
std::string lock_name(const std::string& folder_id, const std::string& staged) {
    std::string name = "." + folder_id + staged.substr(0, staged.size() - 4) + ".lck";
    if (name.size() <= NAME_MAX) return name;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(staged));
    return "." + folder_id + ".save-" + hex + ".lck";
}

}  // namespace

WorldStore::WorldStore(std::filesystem::path root, FileOps& ops, RandomSource random)
    : root_(std::move(root)), ops_(ops), random_(std::move(random)) {}

std::filesystem::path WorldStore::grid_path(const std::string& name) const {
    return root_ / "worlds" / (name + ".json");
}

std::filesystem::path WorldStore::items_path(const std::string& name) const {
    return root_ / "world_items" / (name + ".json");
}

std::nullopt_t WorldStore::fail(const std::string& line) {
    report(line);
    last_error = line;
    return std::nullopt;
}

std::string WorldStore::folder_id(const fs::path& dir) {
    std::string id = ops_.folder_identity(dir);
    // A folder not made yet (a first world on its way) is known by its path until it is.
    if (id.empty()) id = FileOps::folder_identity_of_path(dir);
    return id;
}

std::string WorldStore::lock_name_of(const std::string& file_name) {
    const fs::path target = ops_.resolve_link(root_ / "worlds" / file_name);
    return lock_name(folder_id(target.parent_path()), staged_name(target.filename().string()));
}

bool WorldStore::lock_world(const std::string& file_name, WorldLock& lock, std::string& error,
                            std::string* taken) {
    const std::string name = lock_name_of(file_name);
    if (taken) *taken = name;
    if (held_.held() && held_lock_ == name) return true;
    return lock.take(ops_, lock_folder(), name, error);
}

std::vector<std::string> WorldStore::get_world_names() {
    std::string error;
    auto entries = ops_.list_dir(root_ / "worlds", error);
    if (!entries) {
        report("cannot list " + (root_ / "worlds").string() + ": " + error);
        return {};
    }
    recover(*entries);
    std::vector<std::string> names;
    for (std::string& e : *entries) {
        if (is_staged_name(e)) continue;
        std::string n;
        for (std::size_t i = 0; i < e.size();) {
            if (e.compare(i, 5, ".json") == 0) {
                i += 5;
            } else {
                n += e[i++];
            }
        }
        names.push_back(std::move(n));
    }
    return names;
}

void WorldStore::finish_interrupted_saves() {
    std::string error;
    if (const auto grids = ops_.list_dir(root_ / "worlds", error)) recover(*grids);
}

void WorldStore::recover(const std::vector<std::string>& grids) {
    const fs::path worlds = root_ / "worlds", items_folder = root_ / "world_items";
    auto stopping = [this] { return stop_recovery && stop_recovery(); };
    std::string error;
    // One listing of each folder: every staged file is found in it, by name.
    const std::vector<std::string> items_entries =
        ops_.list_dir(items_folder, error).value_or(std::vector<std::string>{});
    const std::unordered_set<std::string> grid_names(grids.begin(), grids.end());
    const std::unordered_set<std::string> items_names(items_entries.begin(), items_entries.end());
    // The staged inventories in the items folder, by what their names hold before the digest.
    std::unordered_map<std::string, std::vector<std::string>> staged_items_by_prefix;
    for (const std::string& e : items_entries)
        if (is_staged_name(e) && staged_name_without_digest(e) != e)
            staged_items_by_prefix[e.substr(0, e.size() - 20)].push_back(e);

    // The saves to finish or undo, a batch at a time, each world locked while its batch is.
    std::vector<SaveCutShort> batch;
    std::vector<WorldLock> locks;
    auto finish_batch = [&] {
        finish_saves(ops_, batch);
        for (const SaveCutShort& save : batch)
            if (!save.error.empty())
                report("cannot finish the last save of " + save.grid_path.string() + ": " +
                       save.error);
        batch.clear();
        locks.clear();
    };
    // The staged files that belong to a world; whatever else is staged belongs to none (a new
    // world cut short before its grid was in place) and goes.
    std::unordered_set<std::string> of_a_world;
    for (const std::string& e : grids) {
        if (is_staged_name(e) || !e.ends_with(".json")) continue;
        if (stopping()) return finish_batch();
        const fs::path grid_target = ops_.resolve_link(worlds / e);
        const fs::path staged_grid =
            grid_target.parent_path() / staged_name(grid_target.filename().string());
        const bool has_staged_grid = grid_target.parent_path() == worlds
                                         ? grid_names.count(staged_grid.filename()) > 0
                                         : ops_.exists(staged_grid);
        const fs::path items = items_folder / e;
        const fs::path items_target = ops_.resolve_link(items);
        const std::string items_file = items_target.filename().string();
        const fs::path older_items = items_target.parent_path() / staged_name(items_file);
        of_a_world.insert(staged_grid.string());
        of_a_world.insert(older_items.string());
        SaveCutShort save{worlds / e, items, std::nullopt, has_staged_grid, {}};
        bool staged = has_staged_grid;
        if (items_target.parent_path() == items_folder) {
            std::vector<std::string> mine;
            if (items_names.count(older_items.filename())) mine.push_back(older_items.filename());
            // Every digest the prefix can take stands for the same world.
            const std::string any = staged_name(items_file, 0);
            const auto it = staged_items_by_prefix.find(any.substr(0, any.size() - 20));
            if (it != staged_items_by_prefix.end())
                for (const std::string& name : it->second)
                    if (digest_in_staged_name(name, items_file)) {
                        of_a_world.insert((items_folder / name).string());
                        mine.push_back(name);
                    }
            staged = staged || !mine.empty();
            save.items_entries = std::move(mine);
        } else {
            staged = staged || !staged_inventories(ops_, items).empty();
        }
        if (!staged) continue;
        WorldLock lock;
        if (!lock_world(e, lock, error)) continue;  // another copy plays it and saves it whole
        locks.push_back(std::move(lock));
        batch.push_back(std::move(save));
        if (batch.size() == recovery_batch) finish_batch();
    }
    finish_batch();
    const fs::path lock_folder_of_new = worlds;
    for (const auto& [folder, entries] :
         {std::pair<fs::path, const std::vector<std::string>&>{items_folder, items_entries},
          std::pair<fs::path, const std::vector<std::string>&>{worlds, grids}}) {
        for (const std::string& e : entries) {
            const fs::path path = folder / e;
            if (!is_staged_name(e) || of_a_world.count(path.string())) continue;
            if (stopping()) return;
            WorldLock lock;
            // A new world's staged files are locked as its grid: in the worlds folder, by the
            // name they are staged under.
            if (lock.take(ops_, lock_folder(),
                          lock_name(folder_id(lock_folder_of_new), staged_name_without_digest(e)),
                          error))
                ops_.remove(path);
        }
    }
}

std::optional<LoadedWorld> WorldStore::load_world(const std::string& name) {
    if (auto why = refused_name(name, "load"); !why.empty()) return fail(why);
    std::string error;
    auto refuse = [&](const std::string& why) {
        return fail("cannot load world \"" + name + "\": " + why);
    };
    auto read = [&](const std::filesystem::path& path) {
        return ops_.read_file(path, max_world_file_bytes, error);
    };

    const std::string file_name = name + ".json";
    WorldLock lock;
    std::string lock_taken;
    if (!lock_world(file_name, lock, error, &lock_taken)) return refuse(error);
    if (auto why = finish_save(file_name); !why.empty())
        return refuse("cannot finish its last save: " + why);
    // Entered, the world stays held by this store.
    auto hold = [&] {
        if (!lock.held()) return;
        held_ = std::move(lock);
        held_lock_ = lock_taken;
    };

    const auto gpath = grid_path(name), ipath = items_path(name);
    auto text = read(gpath);
    if (!text) return refuse("cannot read " + gpath.string() + ": " + error);
    auto grid = parse_grid(*text, error);
    if (!grid) return refuse(gpath.string() + ": " + error);
    if (!ops_.exists(ipath)) {
        LoadedWorld world{std::move(*grid), {}};
        // A world whose files cannot be written now could not be saved at exit either.
        if (auto why = write_world(name, world.grid, world.items); !why.empty()) return refuse(why);
        hold();
        return world;
    }
    if (!(text = read(ipath))) return refuse("cannot read " + ipath.string() + ": " + error);
    auto items = parse_items(*text, error);
    if (!items) return refuse(ipath.string() + ": " + error);
    hold();
    return LoadedWorld{std::move(*grid), std::move(*items)};
}

bool WorldStore::save_world(const std::string& name, const TileGrid& grid,
                            const ItemCounts& items) {
    if (auto why = refused_name(name, "save"); !why.empty()) return fail(why), false;
    std::string error;
    WorldLock lock;
    if (!lock_world(name + ".json", lock, error)) {
        return fail("cannot save world \"" + name + "\": " + error), false;
    }
    if (auto why = write_world(name, grid, items); !why.empty()) return fail(why), false;
    return true;
}

std::string WorldStore::write_world(const std::string& name, const TileGrid& grid,
                                    const ItemCounts& items) {
    return write_world_files(ops_, name, grid_path(name), items_path(name), grid, items);
}

std::string WorldStore::finish_save(const std::string& file_name) {
    return ::finish_save(ops_, root_ / "worlds" / file_name, root_ / "world_items" / file_name);
}

bool WorldStore::world_files_exist(const std::string& name) {
    return ops_.exists(grid_path(name)) || ops_.exists(items_path(name));
}

bool WorldStore::make_world(const std::string& name) {
    if (auto why = refused_name(name, "make"); !why.empty()) return fail(why), false;
    if (world_files_exist(name))
        return fail("cannot make world \"" + name + "\": its files exist already"), false;
    std::string error;
    WorldLock lock;
    if (!lock_world(name + ".json", lock, error))
        return fail("cannot make world \"" + name + "\": " + error), false;
    const std::string why = write_world(name, generate(random_), {});
    if (why.empty()) return true;
    fail(why);
    // Both names were free a moment ago, so whatever of the new world did get written is ours
    // to take back.
    for (const fs::path& staged : staged_inventories(ops_, items_path(name))) ops_.remove(staged);
    ops_.remove(grid_path(name));
    ops_.remove(items_path(name));
    return false;
}

void WorldStore::leave_world() {
    held_.release();
    held_lock_.clear();
}
