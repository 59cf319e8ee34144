// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/world_store.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "base/report.h"
#include "core/generate_varied.h"
#include "core/text.h"
#include "core/world_save.h"
#include "core/world_text.h"

namespace {
namespace fs = std::filesystem;

// A world's name becomes part of three file names. A slash would take them into another folder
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

// The folder identity a lock file's name begins with: what follows its first "." up to the
// next; empty for a name not of a world's lock.
std::string identity_in_lock_name(std::string_view entry) {
    if (entry.size() < 6 || entry.front() != '.' || !entry.ends_with(".lck")) return {};
    const std::size_t dot = entry.find('.', 1);
    if (dot == std::string_view::npos) return {};
    const std::string_view id = entry.substr(1, dot - 1);
    if (id.empty() || id.find_first_not_of("0123456789abcdef-") != std::string_view::npos)
        return {};
    return std::string(id);
}

// A name as the listing shows it: every ".json" taken out.
std::string listed_name(const std::string& entry) {
    std::string n;
    for (std::size_t i = 0; i < entry.size();) {
        if (entry.compare(i, 5, ".json") == 0) {
            i += 5;
        } else {
            n += entry[i++];
        }
    }
    return n;
}

// A 64-bit seed from two draws of the random source, 32 bits each.
std::uint64_t seed_from(const RandomSource& random) {
    const auto part = [&random] {
        const double r = std::clamp(random(), 0.0, 1.0);
        return std::min<std::uint64_t>(static_cast<std::uint64_t>(r * 4294967296.0), 0xffffffffu);
    };
    const std::uint64_t high = part();
    return high << 32 | part();
}

std::int64_t system_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// The players' lock shared for as long as it lives (when it could be had: `held`).
class WorldStore::PlayersShare {
  public:
    explicit PlayersShare(WorldStore& store) : store_(store), held(store.share_players(error)) {}
    ~PlayersShare() {
        if (held) store_.unshare_players();
    }
    PlayersShare(const PlayersShare&) = delete;
    PlayersShare& operator=(const PlayersShare&) = delete;

  private:
    WorldStore& store_;

  public:
    std::string error;
    const bool held;
};

WorldStore::WorldStore(std::filesystem::path root, FileOps& ops, RandomSource random)
    : clock(system_seconds), root_(std::move(root)), ops_(ops), random_(std::move(random)) {}

WorldStore::~WorldStore() {
    leave_world();
    if (players_handle_ >= 0) ops_.unlock(players_handle_);
}

std::filesystem::path WorldStore::grid_path(const std::string& name) const {
    return root_ / "worlds" / (name + ".json");
}

std::filesystem::path WorldStore::items_path(const std::string& name) const {
    return root_ / "world_items" / (name + ".json");
}

std::filesystem::path WorldStore::info_path(const std::string& name) const {
    return root_ / "world_info" / (name + ".json");
}

WorldFiles WorldStore::files_of(const std::string& name) const {
    return {grid_path(name), items_path(name), info_path(name)};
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

bool WorldStore::share_players(std::string& error) {
    if (players_users_++ > 0) return true;
    if (auto why = make_folder(ops_, lock_folder()); !why.empty()) {
        --players_users_;
        error = "cannot make its lock folder " + lock_folder().string() + ": " + why;
        return false;
    }
    // A copy that holds it alone finishes interrupted saves, which takes well under a second.
    for (int tries = 0; tries < 300; ++tries) {
        bool busy = false;
        const int handle = ops_.lock_shared(players_lock(), busy, error);
        if (handle >= 0) {
            players_handle_ = handle;
            return true;
        }
        if (!busy) break;
        error = "another copy of the game is finishing interrupted saves";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    --players_users_;
    if (error.empty()) error = "cannot lock " + players_lock().string();
    return false;
}

void WorldStore::unshare_players() {
    if (--players_users_ > 0 || players_handle_ < 0) return;
    ops_.unlock(players_handle_);
    players_handle_ = -1;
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
    auto entries = ops_.list_entries(root_ / "worlds", error);
    if (!entries) {
        report("cannot list " + (root_ / "worlds").string() + ": " + error);
        return {};
    }
    const bool journals = std::any_of(entries->begin(), entries->end(),
                                      [](const auto& e) { return is_journal_name(e.name); });
    recover(*entries);
    // A rename finished moves a world: the folder is listed again.
    if (journals) {
        entries = ops_.list_entries(root_ / "worlds", error);
        if (!entries) return {};
    }
    std::vector<std::string> names;
    for (const auto& e : *entries)
        if (!is_staged_name(e.name) && !is_journal_name(e.name))
            names.push_back(listed_name(e.name));
    return names;
}

std::vector<ListedWorld> WorldStore::worlds_last_played_first() {
    std::vector<ListedWorld> worlds;
    for (std::string& name : get_world_names()) {
        ListedWorld w{std::move(name), std::nullopt};
        std::string error, refused;
        if (const auto text = ops_.read_file(info_path(w.name), max_info_file_bytes, error))
            if (const auto info = parse_info(*text, error, refused))
                w.last_played = info->last_played;
        if (!w.last_played) w.last_played = ops_.modified_time(grid_path(w.name));
        worlds.push_back(std::move(w));
    }
    std::stable_sort(worlds.begin(), worlds.end(), [](const ListedWorld& a, const ListedWorld& b) {
        return a.last_played.value_or(INT64_MIN) > b.last_played.value_or(INT64_MIN);
    });
    return worlds;
}

void WorldStore::finish_interrupted_saves() {
    std::string error;
    if (const auto grids = ops_.list_entries(root_ / "worlds", error)) recover(*grids);
}

void WorldStore::remove_stale_locks() {
    std::string error;
    const std::string current = ops_.folder_identity(root_ / "worlds");
    if (current.empty()) return;
    const auto entries = ops_.list_dir(lock_folder(), error);
    for (const std::string& e : entries.value_or(std::vector<std::string>{})) {
        const std::string id = identity_in_lock_name(e);
        if (id.empty() || id == current) continue;
        // Held by nobody while this holds it, it goes; the next to take it makes it anew.
        bool busy = false;
        const int handle = ops_.lock(lock_folder() / e, busy, error);
        if (handle < 0) continue;
        ops_.remove(lock_folder() / e);
        ops_.unlock(handle);
    }
}

void WorldStore::recover(const std::vector<FileOps::Entry>& listed) {
    const fs::path worlds = root_ / "worlds", items_folder = root_ / "world_items",
                   info_folder = root_ / "world_info";
    auto stopping = [this] { return stop_recovery && stop_recovery(); };
    std::string error;
    // One listing of each folder: every staged file is found in it, by name, and whether each
    // entry may be a link (only those are followed).
    std::map<fs::path, std::unordered_set<std::string>> links;
    auto names_of = [&links](const fs::path& folder, const std::vector<FileOps::Entry>& entries) {
        std::vector<std::string> names;
        names.reserve(entries.size());
        auto& maybe = links[folder];
        maybe.clear();
        for (const auto& e : entries) {
            names.push_back(e.name);
            if (e.maybe_link) maybe.insert(e.name);
        }
        return names;
    };
    const std::vector<std::string> grids = names_of(worlds, listed);
    const std::vector<std::string> items_entries =
        names_of(items_folder,
                 ops_.list_entries(items_folder, error).value_or(std::vector<FileOps::Entry>{}));
    const std::vector<std::string> info_entries = names_of(
        info_folder, ops_.list_entries(info_folder, error).value_or(std::vector<FileOps::Entry>{}));
    // Where the file `e` of `folder` ends, its links followed.
    auto target_of = [&](const fs::path& folder, const std::string& e) {
        const auto it = links.find(folder);
        if (it != links.end() && !it->second.count(e)) return folder / e;
        return ops_.resolve_link(folder / e);
    };
    const auto lock_entries = ops_.list_dir(lock_folder(), error);
    const std::string worlds_id = ops_.folder_identity(worlds);
    const bool stale_locks =
        !worlds_id.empty() && lock_entries &&
        std::any_of(lock_entries->begin(), lock_entries->end(), [&](const std::string& e) {
            const std::string id = identity_in_lock_name(e);
            return !id.empty() && id != worlds_id;
        });
    auto anything_staged = [](const std::vector<std::string>& entries) {
        return std::any_of(entries.begin(), entries.end(), [](const std::string& e) {
            return is_staged_name(e) || is_journal_name(e);
        });
    };
    // Nothing to do, nothing locked.
    if (!stale_locks && !anything_staged(grids) && !anything_staged(items_entries) &&
        !anything_staged(info_entries))
        return;

    // Alone (nobody shares the players' lock), this copy finishes the saves of every world
    // without its lock: no copy of this game holds a world, nor can take one, until it is done.
    // The worlds whose lock files are there are locked all the same (a copy of the game before
    // this one takes those locks alone), and those whose grids links lead elsewhere (another
    // game folder may hold them).
    int alone_handle = -1;
    if (players_users_ == 0 && make_folder(ops_, lock_folder()).empty()) {
        bool busy = false;
        alone_handle = ops_.lock(players_lock(), busy, error);
    }
    const bool alone = alone_handle >= 0;
    std::optional<PlayersShare> share;
    if (!alone) {
        share.emplace(*this);
        if (!share->held) return;  // another copy finishes them now
    }
    struct LetGo {
        FileOps& ops;
        int handle;
        ~LetGo() {
            if (handle >= 0) ops.unlock(handle);
        }
    } let_go{ops_, alone_handle};
    if (stale_locks && alone) remove_stale_locks();
    std::unordered_set<std::string> lock_files;
    if (lock_entries) lock_files.insert(lock_entries->begin(), lock_entries->end());
    const std::string worlds_lock_id = worlds_id.empty() ? folder_id(worlds) : worlds_id;
    // Locks world file `e` (whose grid ends at `grid_target`) unless, alone, no lock is needed.
    auto lock_for_recovery = [&](const std::string& e, const fs::path& grid_target,
                                 WorldLock& lock) {
        if (alone && grid_target.parent_path() == worlds &&
            !lock_files.count(
                lock_name(worlds_lock_id, staged_name(grid_target.filename().string()))))
            return true;
        return lock_world(e, lock, error);
    };

    // Renames and deletes cut short first: they move whole worlds.
    for (const std::string& e : grids) {
        if (!is_journal_name(e)) continue;
        if (stopping()) return;
        const fs::path journal = worlds / e;
        const auto text = ops_.read_file(journal, max_info_file_bytes, error);
        const auto move = text ? parse_journal(*text) : std::nullopt;
        WorldLock from_lock, to_lock;
        if (move) {
            if (!refused_name(move->world, "move").empty() ||
                (move->rename_to && !refused_name(*move->rename_to, "move").empty()))
                continue;
            const std::string from = move->world + ".json";
            if (!lock_for_recovery(from, ops_.resolve_link(worlds / from), from_lock)) continue;
            if (move->rename_to) {
                const std::string to = *move->rename_to + ".json";
                if (!lock_for_recovery(to, ops_.resolve_link(worlds / to), to_lock)) continue;
            }
        }
        const WorldFiles from = move ? files_of(move->world) : WorldFiles{};
        const WorldFiles to = move && move->rename_to ? files_of(*move->rename_to) : WorldFiles{};
        if (auto why = finish_move(ops_, journal, move, from, to); !why.empty())
            report("cannot finish " + journal.string() + ": " + why);
    }
    std::vector<std::string> listed_grids;
    const std::vector<std::string>* grid_entries = &grids;
    if (anything_staged(grids) &&
        std::any_of(grids.begin(), grids.end(), [](const auto& e) { return is_journal_name(e); })) {
        listed_grids = names_of(
            worlds, ops_.list_entries(worlds, error).value_or(std::vector<FileOps::Entry>{}));
        grid_entries = &listed_grids;
    }
    const std::unordered_set<std::string> grid_names(grid_entries->begin(), grid_entries->end());
    // The staged files of the other folders, by what their names hold before the digest.
    auto by_prefix = [](const std::vector<std::string>& entries) {
        std::unordered_map<std::string, std::vector<std::string>> out;
        for (const std::string& e : entries)
            if (is_staged_name(e) && staged_name_without_digest(e) != e)
                out[e.substr(0, e.size() - 20)].push_back(e);
        return out;
    };
    const auto staged_items_by_prefix = by_prefix(items_entries);
    const auto staged_info_by_prefix = by_prefix(info_entries);
    const std::unordered_set<std::string> items_names(items_entries.begin(), items_entries.end());

    // The saves to finish or undo, a batch at a time, each world locked while its batch is.
    std::vector<SaveCutShort> batch;
    std::vector<WorldLock> locks;
    auto finish_batch = [&] {
        finish_saves(ops_, batch);
        for (const SaveCutShort& save : batch)
            if (!save.error.empty())
                report("cannot finish the last save of " + save.files.grid.string() + ": " +
                       save.error);
        batch.clear();
        locks.clear();
    };
    // The staged files that belong to a world; whatever else is staged belongs to none (a new
    // world cut short before its grid was in place) and goes.
    std::unordered_set<std::string> of_a_world;
    // The staged files of file `e` in `folder` whose listing is `prefixes`, when the file ends
    // there; none when its links lead elsewhere (then finish_save looks itself).
    auto staged_in = [&](const fs::path& folder, const std::string& e,
                         const std::unordered_map<std::string, std::vector<std::string>>& prefixes,
                         const std::unordered_set<std::string>* plain_names,
                         bool& staged) -> std::optional<std::vector<std::string>> {
        const fs::path target = target_of(folder, e);
        const std::string file = target.filename().string();
        if (target.parent_path() != folder) {
            staged = staged || !staged_files_of(ops_, folder / e).empty();
            return std::nullopt;
        }
        std::vector<std::string> mine;
        const fs::path older = folder / staged_name(file);
        of_a_world.insert(older.string());
        if (plain_names && plain_names->count(older.filename())) mine.push_back(older.filename());
        // Every digest the prefix can take stands for the same world.
        const std::string any = staged_name(file, 0);
        const auto it = prefixes.find(any.substr(0, any.size() - 20));
        if (it != prefixes.end())
            for (const std::string& name : it->second)
                if (digest_in_staged_name(name, file)) {
                    of_a_world.insert((folder / name).string());
                    mine.push_back(name);
                }
        staged = staged || !mine.empty();
        return mine;
    };
    for (const std::string& e : *grid_entries) {
        if (is_staged_name(e) || is_journal_name(e) || !e.ends_with(".json")) continue;
        if (stopping()) return finish_batch();
        const fs::path grid_target = target_of(worlds, e);
        const fs::path staged_grid =
            grid_target.parent_path() / staged_name(grid_target.filename().string());
        const bool has_staged_grid = grid_target.parent_path() == worlds
                                         ? grid_names.count(staged_grid.filename()) > 0
                                         : ops_.exists(staged_grid);
        of_a_world.insert(staged_grid.string());
        bool staged = has_staged_grid;
        SaveCutShort save{{grid_target, target_of(items_folder, e), target_of(info_folder, e)},
                          staged_in(items_folder, e, staged_items_by_prefix, &items_names, staged),
                          staged_in(info_folder, e, staged_info_by_prefix, nullptr, staged),
                          has_staged_grid,
                          true,
                          {}};
        if (!staged) continue;
        WorldLock lock;
        // Another copy plays it and saves it whole.
        if (!lock_for_recovery(e, grid_target, lock)) continue;
        if (lock.held()) locks.push_back(std::move(lock));
        batch.push_back(std::move(save));
        if (batch.size() == recovery_batch) finish_batch();
    }
    finish_batch();
    for (const auto& [folder, entries] :
         {std::pair<fs::path, const std::vector<std::string>*>{items_folder, &items_entries},
          std::pair<fs::path, const std::vector<std::string>*>{info_folder, &info_entries},
          std::pair<fs::path, const std::vector<std::string>*>{worlds, grid_entries}}) {
        for (const std::string& e : *entries) {
            const fs::path path = folder / e;
            if (!is_staged_name(e) || of_a_world.count(path.string())) continue;
            if (stopping()) return;
            // A new world's staged files are locked as its grid: in the worlds folder, by the
            // name they are staged under.
            const std::string name = lock_name(worlds_lock_id, staged_name_without_digest(e));
            if (alone && !lock_files.count(name)) {
                ops_.remove(path);
                continue;
            }
            WorldLock lock;
            if (lock.take(ops_, lock_folder(), name, error)) ops_.remove(path);
        }
    }
}

std::optional<LoadedWorld> WorldStore::load_world(const std::string& name) {
    if (auto why = refused_name(name, "load"); !why.empty()) return fail(why);
    std::string error;
    auto refuse = [&](const std::string& why) {
        return fail("cannot load world \"" + name + "\": " + why);
    };
    PlayersShare share(*this);
    if (!share.held) return refuse(share.error);

    const std::string file_name = name + ".json";
    WorldLock lock;
    std::string lock_taken;
    if (!lock_world(file_name, lock, error, &lock_taken)) return refuse(error);
    if (auto why = ::finish_save(ops_, files_of(name)); !why.empty())
        return refuse("cannot finish its last save: " + why);
    // Entered, the world stays held by this store.
    auto hold = [&] {
        if (!lock.held()) return;
        if (held_.held()) unshare_players();
        held_ = std::move(lock);
        held_lock_ = lock_taken;
        share_players(error);  // (held already: it counts the world held)
    };

    const auto gpath = grid_path(name), ipath = items_path(name);
    auto reader = ops_.open_reader(gpath, max_world_file_bytes, error);
    if (!reader) return refuse("cannot read " + gpath.string() + ": " + error);
    bool read_failed = false;
    auto grid = read_grid(*reader, error, &read_failed);
    reader.reset();
    if (!grid)
        return refuse(read_failed ? "cannot read " + gpath.string() + ": " + error
                                  : gpath.string() + ": " + error);

    // The info: a file that cannot be read is told, and left as it is.
    std::optional<WorldInfo> info = WorldInfo{};
    const auto fpath = info_path(name);
    if (ops_.exists(fpath)) {
        std::string refused;
        const auto text = ops_.read_file(fpath, max_info_file_bytes, error);
        info = text ? parse_info(*text, error, refused) : std::nullopt;
        if (!info)
            report(fpath.string() + ": " + (text ? "" : "cannot read it: ") + error +
                   "; the player starts at the spawn, and the file is left as it is");
        else if (!refused.empty())
            report(fpath.string() + ": " + refused + ", so it is not used");
        // A world of a kind this game does not know is not played by another kind's rules.
        if (info && !kind_named(info->kind))
            return refuse(fpath.string() + ": \"kind\" is \"" +
                          mask_controls(info->kind.substr(0, 40)) +
                          "\", a kind of world this game does not know");
    }

    if (!ops_.exists(ipath)) {
        LoadedWorld world{std::move(*grid), {}, std::move(info)};
        // A world whose files cannot be written now could not be saved at exit either.
        if (auto why = write_world(name, world.grid, world.items, world.info); !why.empty())
            return refuse(why);
        hold();
        return world;
    }
    const auto text = ops_.read_file(ipath, max_world_file_bytes, error);
    if (!text) return refuse("cannot read " + ipath.string() + ": " + error);
    auto items = parse_items(*text, error);
    if (!items) return refuse(ipath.string() + ": " + error);
    hold();
    return LoadedWorld{std::move(*grid), std::move(*items), std::move(info)};
}

bool WorldStore::save_world(const std::string& name, const TileGrid& grid, const ItemCounts& items,
                            const std::optional<WorldInfo>& info) {
    if (auto why = refused_name(name, "save"); !why.empty()) return fail(why), false;
    std::string error;
    PlayersShare share(*this);
    if (!share.held) return fail("cannot save world \"" + name + "\": " + share.error), false;
    WorldLock lock;
    if (!lock_world(name + ".json", lock, error)) {
        return fail("cannot save world \"" + name + "\": " + error), false;
    }
    if (auto why = write_world(name, grid, items, info); !why.empty()) return fail(why), false;
    return true;
}

std::string WorldStore::write_world(const std::string& name, const TileGrid& grid,
                                    const ItemCounts& items, const std::optional<WorldInfo>& info) {
    std::optional<WorldInfo> stamped = info;
    if (stamped) stamped->last_played = clock();
    std::string error;
    const auto texts = save_texts(grid, items, stamped, error);
    if (!texts) return "cannot save world \"" + name + "\": " + error;
    return write_world_files(ops_, name, files_of(name), *texts);
}

bool WorldStore::world_files_exist(const std::string& name) {
    return ops_.exists(grid_path(name)) || ops_.exists(items_path(name)) ||
           ops_.exists(info_path(name));
}

bool WorldStore::make_world(const std::string& name) {
    return make_new_world(
        name, [this] { return generate(random_); }, [](const TileGrid&) { return WorldInfo{}; });
}

bool WorldStore::make_world(const std::string& name, WorldKind kind, WorldSize size) {
    if (kind == WorldKind::classic) return make_world(name);
    const auto info_of = [size](const TileGrid& grid) {
        WorldInfo info;
        info.kind = std::string(kind_name(WorldKind::varied));
        info.other_keys.emplace_back("size", "\"" + std::string(size_name(size)) + "\"");
        if (const auto spawn = find_spawn(grid))
            info.place = PlayerPlace{spawn->x * place_cell_pixels, spawn->y * place_cell_pixels,
                                     false, std::nullopt};
        return info;
    };
    return make_new_world(
        name, [this, size] { return generate_varied(size, seed_from(random_)); }, info_of);
}

bool WorldStore::make_new_world(const std::string& name, const std::function<TileGrid()>& make,
                                const std::function<WorldInfo(const TileGrid&)>& info_of) {
    if (auto why = refused_name(name, "make"); !why.empty()) return fail(why), false;
    if (world_files_exist(name))
        return fail("cannot make world \"" + name + "\": its files exist already"), false;
    std::string error;
    PlayersShare share(*this);
    if (!share.held) return fail("cannot make world \"" + name + "\": " + share.error), false;
    WorldLock lock;
    if (!lock_world(name + ".json", lock, error))
        return fail("cannot make world \"" + name + "\": " + error), false;
    const TileGrid grid = make();
    const std::string why = write_world(name, grid, {}, info_of(grid));
    if (why.empty()) return true;
    fail(why);
    // Every name was free a moment ago, so whatever of the new world did get written is ours
    // to take back.
    for (const fs::path& file : {items_path(name), info_path(name)})
        for (const fs::path& staged : staged_files_of(ops_, file)) ops_.remove(staged);
    for (const fs::path& file : {grid_path(name), items_path(name), info_path(name)})
        ops_.remove(file);
    return false;
}

void WorldStore::leave_world() {
    if (!held_.held()) return;
    held_.release();
    held_lock_.clear();
    unshare_players();
}

std::string WorldStore::new_name_refusal(const std::string& name) {
    if (code_point_count(name) < 3) return "A name needs at least 3 characters";
    if (!is_printable_text(name)) return "A name cannot hold control or format characters";
    if (name.find_first_of("/\\") != std::string::npos || name.find(".json") != std::string::npos)
        return "A name cannot hold / \\ or .json";
    const auto listed = get_world_names();
    if (std::find(listed.begin(), listed.end(), name) != listed.end())
        return "\"" + name + "\" is already a world";
    if (world_files_exist(name)) return "Files named \"" + name + "\" are already in worlds/";
    return {};
}

bool WorldStore::rename_world(const std::string& from, const std::string& to) {
    auto refuse = [&](const std::string& why) {
        return fail("cannot rename world \"" + from + "\" to \"" + to + "\": " + why), false;
    };
    if (auto why = refused_name(from, "rename"); !why.empty()) return fail(why), false;
    if (auto why = new_name_refusal(to); !why.empty()) return refuse(why);
    std::string error;
    PlayersShare share(*this);
    if (!share.held) return refuse(share.error);
    WorldLock from_lock, to_lock;
    std::string from_lock_name;
    if (!lock_world(from + ".json", from_lock, error, &from_lock_name)) return refuse(error);
    if (held_.held() && held_lock_ == from_lock_name) return refuse("it is being played");
    if (!lock_world(to + ".json", to_lock, error)) return refuse(error);
    if (!ops_.exists(grid_path(from))) return refuse("it has no grid file");
    if (auto why = ::finish_save(ops_, files_of(from)); !why.empty())
        return refuse("cannot finish its last save: " + why);
    const WorldMove move{from, to, true};
    if (auto why =
            rename_world_files(ops_, grid_path(from).parent_path() / journal_name(from + ".json"),
                               move, files_of(from), files_of(to));
        !why.empty())
        return refuse(why);
    // The old name's lock file is left for nobody: it goes, while it is held.
    ops_.remove(lock_folder() / from_lock_name);
    return true;
}

std::optional<std::string> WorldStore::free_copy_name(const std::string& name) {
    const auto listed = get_world_names();
    for (int n = 1; n < 10000; ++n) {
        // Built by appending (GCC 12 warns falsely on chains of string +).
        std::string copy = name;
        copy += " copy";
        if (n > 1) {
            copy += ' ';
            copy += std::to_string(n);
        }
        if (std::find(listed.begin(), listed.end(), copy) == listed.end() &&
            !world_files_exist(copy))
            return copy;
    }
    return std::nullopt;
}

std::optional<std::string> WorldStore::copy_world(const std::string& name) {
    auto refuse = [&](const std::string& why) {
        return fail("cannot copy world \"" + name + "\": " + why);
    };
    if (auto why = refused_name(name, "copy"); !why.empty()) return fail(why);
    std::string error;
    PlayersShare share(*this);
    if (!share.held) return refuse(share.error);
    WorldLock from_lock;
    if (!lock_world(name + ".json", from_lock, error)) return refuse(error);
    if (auto why = ::finish_save(ops_, files_of(name)); !why.empty())
        return refuse("cannot finish its last save: " + why);
    // The stored files as they are, each read back first: a copy is of a whole world.
    const auto gpath = grid_path(name), ipath = items_path(name), fpath = info_path(name);
    auto grid_text = ops_.read_file(gpath, max_world_file_bytes, error);
    if (!grid_text) return refuse("cannot read " + gpath.string() + ": " + error);
    if (!parse_grid(*grid_text, error)) return refuse(gpath.string() + ": " + error);
    SaveTexts texts;
    texts.items = "{}";
    if (ops_.exists(ipath)) {
        auto items_text = ops_.read_file(ipath, max_world_file_bytes, error);
        if (!items_text) return refuse("cannot read " + ipath.string() + ": " + error);
        if (!parse_items(*items_text, error)) return refuse(ipath.string() + ": " + error);
        texts.items = std::move(*items_text);
    }
    // An info file that cannot be read stays with its world alone: the copy starts at the
    // spawn.
    if (auto info_text = ops_.read_file(fpath, max_info_file_bytes, error)) {
        std::string refused;
        if (parse_info(*info_text, error, refused)) texts.info = std::move(*info_text);
    }
    texts.grid_bytes = grid_text->size();
    texts.grid = [&grid_text](const std::function<bool(const std::string&)>& put) {
        return put(*grid_text);
    };
    const auto copy = free_copy_name(name);
    if (!copy) return refuse("no free name \"" + name + " copy N\"");
    WorldLock to_lock;
    if (!lock_world(*copy + ".json", to_lock, error)) return refuse(error);
    if (auto why = write_world_files(ops_, *copy, files_of(*copy), texts); !why.empty()) {
        fail(why);
        for (const fs::path& file : {items_path(*copy), info_path(*copy)})
            for (const fs::path& staged : staged_files_of(ops_, file)) ops_.remove(staged);
        for (const fs::path& file : {grid_path(*copy), items_path(*copy), info_path(*copy)})
            ops_.remove(file);
        return std::nullopt;
    }
    return copy;
}

DeleteOutcome WorldStore::delete_world(const std::string& name, bool for_good) {
    auto refuse = [&](const std::string& why) {
        fail("cannot delete world \"" + name + "\": " + why);
        return DeleteOutcome::failed;
    };
    if (auto why = refused_name(name, "delete"); !why.empty())
        return fail(why), DeleteOutcome::failed;
    std::string error;
    PlayersShare share(*this);
    if (!share.held) return refuse(share.error);
    WorldLock lock;
    std::string lock_taken;
    if (!lock_world(name + ".json", lock, error, &lock_taken)) return refuse(error);
    if (held_.held() && held_lock_ == lock_taken) return refuse("it is being played");
    if (!ops_.exists(grid_path(name))) return refuse("it has no grid file");
    if (auto why = ::finish_save(ops_, files_of(name)); !why.empty())
        return refuse("cannot finish its last save: " + why);
    const WorldMove move{name, std::nullopt, !for_good};
    const auto outcome =
        delete_world_files(ops_, grid_path(name).parent_path() / journal_name(name + ".json"), move,
                           files_of(name), error);
    if (outcome == DeleteOutcome::failed) return refuse(error);
    if (outcome == DeleteOutcome::deleted) ops_.remove(lock_folder() / lock_taken);
    return outcome;
}
