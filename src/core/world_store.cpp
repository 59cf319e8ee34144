// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/world_store.h"

#include <map>
#include <set>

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

// The lock of the world whose staged files are named `staged`: that name with ".lck" for
// ".tmp", no longer than the staged name, so every world that can be saved can be locked.
std::string lock_name_of_staged(const std::string& staged) {
    return staged.substr(0, staged.size() - 4) + ".lck";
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

bool WorldStore::lock_world(const std::string& file_name, WorldLock& lock, std::string& error) {
    if (held_.held() && held_file_ == file_name) return true;
    return lock.take(ops_, lock_folder(), lock_name_of_staged(staged_name(file_name)), error);
}

std::vector<std::string> WorldStore::get_world_names() {
    finish_interrupted_saves();
    std::string error;
    auto entries = ops_.list_dir(root_ / "worlds", error);
    if (!entries) {
        report("cannot list " + (root_ / "worlds").string() + ": " + error);
        return {};
    }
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
    const auto grids = ops_.list_dir(root_ / "worlds", error);
    if (!grids) return;  // the listing reports it
    // The staged inventories in the items folder, by what their names hold before the digest.
    std::map<std::string, std::vector<std::string>> staged_items_by_prefix;
    const auto items_entries = ops_.list_dir(root_ / "world_items", error);
    for (const std::string& e : items_entries.value_or(std::vector<std::string>{}))
        if (is_staged_name(e) && staged_name_without_digest(e) != e)
            staged_items_by_prefix[e.substr(0, e.size() - 20)].push_back(e);
    // The staged files that belong to a world; whatever else is staged belongs to none (a new
    // world cut short before its grid was in place) and goes.
    std::set<fs::path> of_a_world;
    for (const std::string& e : *grids) {
        if (is_staged_name(e) || !e.ends_with(".json")) continue;
        const fs::path staged_grid = staged_beside(ops_, root_ / "worlds" / e);
        const fs::path items = root_ / "world_items" / e;
        const fs::path older_items = staged_beside(ops_, items);
        of_a_world.insert(staged_grid);
        of_a_world.insert(older_items);
        bool staged = ops_.exists(staged_grid) || ops_.exists(older_items);
        const fs::path items_target = ops_.resolve_link(items);
        if (items_target.parent_path() == root_ / "world_items") {
            // Every digest the prefix can take stands for the same world.
            const std::string any = staged_name(items_target.filename().string(), 0);
            const auto it = staged_items_by_prefix.find(any.substr(0, any.size() - 20));
            if (it != staged_items_by_prefix.end())
                for (const std::string& name : it->second)
                    if (digest_in_staged_name(name, items_target.filename().string())) {
                        of_a_world.insert(root_ / "world_items" / name);
                        staged = true;
                    }
        } else {
            staged = staged || !staged_inventories(ops_, items).empty();
        }
        if (!staged) continue;
        WorldLock lock;
        if (!lock_world(e, lock, error)) continue;  // another copy plays it and saves it whole
        if (const std::string why = finish_save(e); !why.empty())
            report("cannot finish the last save of " + (root_ / "worlds" / e).string() + ": " +
                   why);
    }
    for (const char* folder : {"world_items", "worlds"}) {
        const auto entries = ops_.list_dir(root_ / folder, error);
        if (!entries) continue;
        for (const std::string& e : *entries) {
            const fs::path path = root_ / folder / e;
            if (!is_staged_name(e) || of_a_world.count(path)) continue;
            WorldLock lock;
            if (lock.take(ops_, lock_folder(), lock_name_of_staged(staged_name_without_digest(e)),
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
    if (!lock_world(file_name, lock, error)) return refuse(error);
    if (auto why = finish_save(file_name); !why.empty())
        return refuse("cannot finish its last save: " + why);
    // Entered, the world stays held by this store.
    auto hold = [&] {
        if (!lock.held()) return;
        held_ = std::move(lock);
        held_file_ = file_name;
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
