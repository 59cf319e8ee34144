// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/world_save.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "core/save_digest.h"
#include "core/world_text.h"

namespace fs = std::filesystem;

namespace {

// Undoes a save before its grid was replaced. The other staged files go first: left alone, one
// would say the grid had been replaced.
void undo_staging(FileOps& ops, const std::vector<fs::path>& staged, const fs::path& staged_grid) {
    bool gone = true;
    for (const fs::path& p : staged) gone = ops.remove_gone(p) && gone;
    if (gone) ops.remove(staged_grid);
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

std::optional<SaveTexts> save_texts(const TileGrid& grid, const ItemCounts& items,
                                    const std::optional<WorldInfo>& info, std::string& error) {
    SaveTexts texts;
    try {
        texts.items = items_to_json(items);
        if (info) texts.info = info_to_json(*info);
        texts.grid_bytes = grid_json_size(grid);
    } catch (const std::exception& e) {
        // A name that is not UTF-8 (none is read from a file or made in play).
        error = e.what();
        return std::nullopt;
    }
    texts.grid = [&grid](const std::function<bool(const std::string&)>& put) {
        return grid_text_pieces(grid, put);
    };
    return texts;
}

std::string write_world_files(FileOps& ops, const std::string& name, const WorldFiles& files,
                              const SaveTexts& texts) {
    auto failed = [&](const fs::path& path, const std::string& why) {
        return "cannot save " + path.string() + ": " + why;
    };
    std::string error;
    // A file the reader would refuse is not written: the old one, which it can read, stays.
    if (outgrows_reader(texts.grid_bytes, error)) return failed(files.grid, error);
    if (outgrows_reader(texts.items.size(), error)) return failed(files.items, error);
    if (texts.info && texts.info->size() > max_info_file_bytes)
        return failed(files.info, "saved, it would take " + std::to_string(texts.info->size()) +
                                      " bytes, more than the " +
                                      std::to_string(max_info_file_bytes) + " it may hold");
    // The digest of every text, the grid's taken as it is made (it is made again to be written).
    SaveDigest digest_of_save;
    try {
        digest_of_save.begin_text();
        texts.grid([&](const std::string& piece) {
            digest_of_save.add(piece);
            return true;
        });
        digest_of_save.end_text();
    } catch (const std::exception& e) {
        return "cannot save world \"" + name + "\": " + e.what();
    }
    for (const std::string* text : {&texts.items, texts.info ? &*texts.info : nullptr}) {
        if (!text) continue;
        digest_of_save.begin_text();
        digest_of_save.add(*text);
        digest_of_save.end_text();
    }
    const std::uint64_t digest = digest_of_save.value();

    // (The info's folder is made when its file is staged: a world of the game before it has
    // none, and a save that fails before then leaves none made.)
    for (const fs::path* file : {&files.grid, &files.items})
        if (error = make_folder(ops, file->parent_path()); !error.empty())
            return failed(*file, "cannot create its folder: " + error);
    // The same save made again after one whose files could not all be put in place: those
    // staged files are finished first, so that staging this save anew never truncates one while
    // the grid in place is the one it belongs with.
    for (const fs::path* file : {&files.items, texts.info ? &files.info : nullptr}) {
        if (!file) continue;
        const fs::path target = ops.resolve_link(*file);
        const fs::path same =
            target.parent_path() / staged_name(target.filename().string(), digest);
        if (ops.exists(same) && ops.read_file(same, max_world_file_bytes, error)) {
            if (error = finish_save(ops, files); !error.empty()) return failed(*file, error);
            break;
        }
    }

    // Every file is written in full, synced, and its folder synced, before any takes its old
    // one's place. The names of the staged files but the grid's carry the digest of the save's
    // texts: a start puts them in place only beside the grid they were saved with.
    StagedFile grid_file;
    std::vector<std::pair<StagedFile, fs::path>> others;  // staged, and the file it is of
    const fs::path info_folder = ops.resolve_link(files.info).parent_path();
    const bool had_info_folder = ops.exists(info_folder);
    auto undo = [&] {
        std::vector<fs::path> staged;
        for (const auto& [file, of] : others) staged.push_back(file.temp);
        undo_staging(ops, staged, grid_file.temp);
        // A folder this save made, empty again, goes too (the disk's layer removes an empty
        // folder as it removes a file).
        if (!had_info_folder) ops.remove(info_folder);
    };
    if (error = stage_file(ops, files.grid, texts.grid, grid_file,
                           [](const std::string& n) { return staged_name(n); });
        !error.empty())
        return failed(files.grid, error);
    if (error = sync_folder(ops, grid_file.temp.parent_path()); !error.empty()) {
        ops.remove(grid_file.temp);
        return failed(files.grid, error);
    }
    const std::pair<const fs::path*, const std::string*> rest[] = {
        {&files.items, &texts.items}, {&files.info, texts.info ? &*texts.info : nullptr}};
    for (const auto& [file, text] : rest) {
        if (!text) continue;
        if (file == &files.info && !(error = make_folder(ops, file->parent_path())).empty()) {
            undo();
            return failed(*file, "cannot create its folder: " + error);
        }
        StagedFile staged;
        error = stage_file(ops, *file, *text, staged,
                           [digest](const std::string& n) { return staged_name(n, digest); });
        if (!error.empty()) {
            undo();
            return failed(*file, error);
        }
        others.emplace_back(staged, *file);
        if (error = sync_folder(ops, staged.temp.parent_path()); !error.empty()) {
            undo();
            return failed(*file, error);
        }
    }
    // The save counts from this rename on.
    if (!ops.rename(grid_file.temp, grid_file.path, error)) {
        undo();
        return failed(files.grid, "cannot replace " + grid_file.path.string() + ": " + error);
    }
    std::string first;
    if (error = sync_folder(ops, grid_file.path.parent_path()); !error.empty())
        first = failed(files.grid, error);
    for (const auto& [staged, of] : others) {
        if (!ops.rename(staged.temp, staged.path, error)) {
            // The staged files stay: the next listing of the worlds, or entering this one, puts
            // them in place.
            return failed(of, "cannot replace " + staged.path.string() + ": " + error +
                                  " (the new file stays staged in " + staged.temp.string() +
                                  " until the next start)");
        }
        if (error = sync_folder(ops, staged.path.parent_path()); !error.empty() && first.empty())
            first = failed(of, error);
    }
    return first;
}

std::vector<fs::path> staged_files_of(FileOps& ops, const fs::path& path) {
    const fs::path target = ops.resolve_link(path);
    const fs::path folder = target.parent_path();
    const std::string file = target.filename().string();
    std::vector<fs::path> found;
    std::string error;
    const auto entries = ops.list_dir(folder, error);
    if (!entries) return found;
    for (const std::string& e : *entries)
        if (digest_in_staged_name(e, file) || e == staged_name(file)) found.push_back(folder / e);
    return found;
}

namespace {
// Whether a staged file reads back as an inventory, or as an info.
bool reads_as_items(FileOps& ops, const fs::path& path) {
    std::string error;
    auto data = ops.read_file(path, max_world_file_bytes, error);
    return data && parse_items(*data, error);
}

bool reads_as_info(const std::string& text) {
    std::string error, refused;
    return parse_info(text, error, refused) && refused.empty();
}

// One world's save cut short, as finish_saves undoes or finishes it.
struct Plan {
    SaveCutShort* save = nullptr;
    fs::path grid, items, info, staged_grid;
    std::vector<std::pair<fs::path, fs::path>> keep;  // staged files to put in place, and where
    std::vector<fs::path> discard;
    bool has_staged_grid = false;
    bool live = true;  // no step of it has failed
};

// The staged files of the file `target` with a digest, by digest, and whether its plain staged
// name (an older game's staged inventory) is there, from `entries` of its folder.
struct StagedOf {
    std::map<std::uint64_t, fs::path> by_digest;
    std::optional<fs::path> plain;
};
StagedOf staged_of(FileOps& ops, const fs::path& target,
                   const std::optional<std::vector<std::string>>& given) {
    StagedOf out;
    const fs::path folder = target.parent_path();
    const std::string file = target.filename().string();
    std::string error;
    // A folder that cannot be listed (a file in its place, say) shows no staged file; the entry
    // then fails on the file itself, with its own reason.
    std::optional<std::vector<std::string>> listed;
    if (!given) listed = ops.list_dir(folder, error);
    const std::vector<std::string>& entries =
        given ? *given : listed.value_or(std::vector<std::string>{});
    const std::string plain = staged_name(file);
    for (const std::string& e : entries) {
        if (auto digest = digest_in_staged_name(e, file))
            out.by_digest.emplace(*digest, folder / e);
        else if (e == plain)
            out.plain = folder / e;
    }
    if (!given && !out.plain && ops.exists(folder / plain)) out.plain = folder / plain;
    return out;
}

// The digest state after the grid's text as it is on disk, read as it goes; none when it
// cannot be read.
std::optional<SaveDigest> digest_after_grid(FileOps& ops, const fs::path& grid) {
    std::string error;
    auto reader = ops.open_reader(grid, max_world_file_bytes, error);
    if (!reader) return std::nullopt;
    SaveDigest d;
    d.begin_text();
    char buffer[1 << 14];
    while (true) {
        const auto n = reader->read(buffer, sizeof buffer, error);
        if (!n) return std::nullopt;
        if (*n == 0) break;
        d.add({buffer, *n});
    }
    d.end_text();
    return d;
}

Plan plan_of(FileOps& ops, SaveCutShort& save) {
    Plan plan{&save, {}, {}, {}, {}, {}, {}, false, true};
    auto target = [&](const fs::path& p) { return save.resolved ? p : ops.resolve_link(p); };
    plan.grid = target(save.files.grid);
    plan.items = target(save.files.items);
    plan.info = target(save.files.info);
    plan.staged_grid = plan.grid.parent_path() / staged_name(plan.grid.filename().string());
    const StagedOf items = staged_of(ops, plan.items, save.items_entries);
    const StagedOf info = staged_of(ops, plan.info, save.info_entries);
    plan.has_staged_grid = save.staged_grid ? *save.staged_grid : ops.exists(plan.staged_grid);

    // Which staged files, if any, belong with the grid in place: the digest first, so that a
    // staged file of another grid is never parsed.
    std::set<std::uint64_t> digests;
    for (const auto& [d, path] : items.by_digest) digests.insert(d);
    for (const auto& [d, path] : info.by_digest) digests.insert(d);
    if (!digests.empty()) {
        std::string error;
        const auto after_grid = digest_after_grid(ops, plan.grid);
        std::optional<std::optional<std::string>> items_in_place, info_in_place;
        auto in_place = [&](std::optional<std::optional<std::string>>& cache, const fs::path& p,
                            std::size_t max) -> const std::optional<std::string>& {
            if (!cache) cache = ops.read_file(p, max, error);
            return *cache;
        };
        for (const std::uint64_t d : digests) {
            if (!after_grid) break;
            const auto staged_items = items.by_digest.find(d);
            const auto staged_info = info.by_digest.find(d);
            const bool has_items = staged_items != items.by_digest.end();
            const bool has_info = staged_info != info.by_digest.end();
            const std::optional<std::string> items_text =
                has_items ? ops.read_file(staged_items->second, max_world_file_bytes, error)
                          : in_place(items_in_place, plan.items, max_world_file_bytes);
            if (!items_text) continue;
            const std::optional<std::string> info_text =
                has_info ? ops.read_file(staged_info->second, max_info_file_bytes, error)
                         : in_place(info_in_place, plan.info, max_info_file_bytes);
            SaveDigest with_items = *after_grid;
            with_items.begin_text();
            with_items.add(*items_text);
            with_items.end_text();
            bool of_three = false;
            if (info_text) {
                SaveDigest with_info = with_items;
                with_info.begin_text();
                with_info.add(*info_text);
                with_info.end_text();
                of_three = with_info.value() == d;
            }
            // A save of two files: the grid and the inventory alone.
            const bool of_two = !of_three && has_items && !has_info && with_items.value() == d;
            if (!of_three && !of_two) continue;
            if (has_items && !parse_items(*items_text, error)) continue;
            if (of_three && has_info && !reads_as_info(*info_text)) continue;
            if (has_items) plan.keep.emplace_back(staged_items->second, plan.items);
            if (has_info) plan.keep.emplace_back(staged_info->second, plan.info);
            break;
        }
    }
    // An older game's staged inventory carries no digest. Alone, it is what that game left
    // between its two renames (its grid replaced), so it is put in place, as that game did,
    // but only when it reads back whole; beside a staged grid, that save was not made.
    if (plan.keep.empty() && items.plain && !plan.has_staged_grid &&
        reads_as_items(ops, *items.plain))
        plan.keep.emplace_back(*items.plain, plan.items);
    auto kept = [&plan](const fs::path& p) {
        return std::any_of(plan.keep.begin(), plan.keep.end(),
                           [&p](const auto& k) { return k.first == p; });
    };
    for (const StagedOf* of : {&items, &info}) {
        for (const auto& [d, path] : of->by_digest)
            if (!kept(path)) plan.discard.push_back(path);
        if (of->plain && !kept(*of->plain)) plan.discard.push_back(*of->plain);
    }
    return plan;
}

// Syncs each folder `folders_of` gives of every live plan, each folder once; a failure fails
// every plan with that folder.
template <class FoldersOf>
void sync_folders_of(FileOps& ops, std::vector<Plan>& plans, FoldersOf folders_of) {
    std::map<fs::path, std::vector<Plan*>> by_folder;
    for (Plan& plan : plans)
        if (plan.live)
            for (const fs::path& folder : folders_of(plan)) by_folder[folder].push_back(&plan);
    for (auto& [folder, in_it] : by_folder)
        if (auto why = sync_folder(ops, folder); !why.empty())
            for (Plan* plan : in_it) plan->save->error = why, plan->live = false;
}
}  // namespace

namespace {
// Runs work(i) for every i below n: on a few threads when the file layer takes calls from
// several at once and there is enough to share (file steps in different folders do not wait
// for each other in the file system), else on this one. Each i is worked on once.
template <class Work>
void for_each_index(FileOps& ops, std::size_t n, Work work) {
    const unsigned threads = ops.concurrent() && n >= 64
                                 ? std::min(4u, std::max(1u, std::thread::hardware_concurrency()))
                                 : 1u;
    if (threads <= 1) {
        for (std::size_t i = 0; i < n; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::jthread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < n;) work(i);
        });
}
}  // namespace

void finish_saves(FileOps& ops, std::vector<SaveCutShort>& saves) {
    for (SaveCutShort& save : saves) save.error.clear();
    std::vector<Plan> plans(saves.size());
    for_each_index(ops, saves.size(), [&](std::size_t i) { plans[i] = plan_of(ops, saves[i]); });
    // One step of each plan's at a time, each step's failure kept apart and told in order
    // after all of them (a plan's steps may run on two threads).
    auto each_step = [&](auto steps_of, auto step) {
        std::vector<std::pair<Plan*, const void*>> all;
        for (Plan& plan : plans)
            if (plan.live) steps_of(plan, all);
        std::vector<std::string> failures(all.size());
        for_each_index(ops, all.size(),
                       [&](std::size_t i) { failures[i] = step(*all[i].first, all[i].second); });
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!failures[i].empty() && all[i].first->live) {
                all[i].first->save->error = failures[i];
                all[i].first->live = false;
            }
    };
    // Every staged file that is not put in place goes first, durably, before any staged grid
    // does.
    each_step(
        [](Plan& plan, auto& all) {
            for (const fs::path& path : plan.discard) all.emplace_back(&plan, &path);
        },
        [&](Plan&, const void* step) -> std::string {
            const fs::path& path = *static_cast<const fs::path*>(step);
            if (ops.remove_gone(path)) return {};
            return file_failure("cannot remove", path, "it is still there");
        });
    sync_folders_of(ops, plans, [](const Plan& p) {
        std::set<fs::path> folders;
        for (const fs::path& path : p.discard) folders.insert(path.parent_path());
        return folders;
    });
    each_step(
        [](Plan& plan, auto& all) {
            for (const auto& keep : plan.keep) all.emplace_back(&plan, &keep);
        },
        [&](Plan&, const void* step) -> std::string {
            const auto& [staged, to] = *static_cast<const std::pair<fs::path, fs::path>*>(step);
            std::string error;
            if (ops.rename(staged, to, error)) return {};
            return file_failure("cannot replace", to, error);
        });
    sync_folders_of(ops, plans, [](const Plan& p) {
        std::set<fs::path> folders;
        for (const auto& [staged, to] : p.keep) folders.insert(to.parent_path());
        return folders;
    });
    each_step(
        [](Plan& plan, auto& all) {
            if (plan.has_staged_grid) all.emplace_back(&plan, &plan.staged_grid);
        },
        [&](Plan&, const void* step) -> std::string {
            ops.remove(*static_cast<const fs::path*>(step));
            return {};
        });
    sync_folders_of(ops, plans, [](const Plan& p) {
        std::set<fs::path> folders;
        if (p.has_staged_grid) folders.insert(p.staged_grid.parent_path());
        return folders;
    });
}

std::string finish_save(FileOps& ops, const WorldFiles& files) {
    std::vector<SaveCutShort> one{{files, std::nullopt, std::nullopt, std::nullopt, false, {}}};
    finish_saves(ops, one);
    return one.front().error;
}
