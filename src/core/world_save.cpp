#include "core/world_save.h"

#include <climits>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/world_text.h"

namespace fs = std::filesystem;

namespace {
// "what path: reason", built by appending (GCC 12 warns falsely on chains of string +).
std::string failure(std::string_view what, const std::filesystem::path& path,
                    std::string_view reason) {
    std::string s(what);
    s += ' ';
    s += path.string();
    s += ": ";
    s += reason;
    return s;
}

// Undoes a save before its grid was replaced. The staged inventory goes first: left alone, it
// would say the grid had been replaced.
void undo_staging(FileOps& ops, const fs::path& staged_items, const fs::path& staged_grid) {
    ops.remove(staged_items);
    if (!ops.exists(staged_items)) ops.remove(staged_grid);
}
}  // namespace

std::string staged_name(const std::string& name) {
    // Where the name would pass the longest file name a folder takes, a hash of the name stands
    // for it, so that any file that can exist can also be replaced.
    std::string tmp_name = "." + name + ".tmp";
    if (tmp_name.size() > NAME_MAX) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(name));
        tmp_name = ".save-" + std::string(hash) + ".tmp";
    }
    return tmp_name;
}

bool is_staged_name(std::string_view entry) {
    if (entry.size() > 10 && entry.front() == '.' && entry.ends_with(".json.tmp")) return true;
    constexpr std::string_view head = ".save-", tail = ".tmp";
    if (entry.size() != head.size() + 16 + tail.size() || !entry.starts_with(head) ||
        !entry.ends_with(tail))
        return false;
    const auto hash = entry.substr(head.size(), 16);
    return hash.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

fs::path staged_beside(FileOps& ops, const fs::path& file) {
    const fs::path target = ops.resolve_link(file);
    return target.parent_path() / staged_name(target.filename().string());
}

std::string stage_file(FileOps& ops, const std::filesystem::path& path, const std::string& data,
                       StagedFile& out) {
    // The temporary file is named after the file it replaces and stands in the same folder, so
    // the rename that puts it in place replaces the file in one step.
    const std::filesystem::path target = ops.resolve_link(path);
    out = {target, target.parent_path() / staged_name(target.filename().string())};
    std::string error;
    std::FILE* f = ops.open(out.temp, error);
    if (!f) return failure("cannot create", out.temp, error);
    if (!ops.keep_mode(f, out.path, error) || !ops.write(f, data, error) || !ops.flush(f, error) ||
        !ops.sync(f, error)) {
        std::string ignored;
        ops.close(f, ignored);
        ops.remove(out.temp);
        return failure("cannot write", out.temp, error);
    }
    if (!ops.close(f, error)) {
        ops.remove(out.temp);
        return failure("cannot write", out.temp, error);
    }
    return {};
}

std::string put_in_place(FileOps& ops, const StagedFile& staged) {
    std::string error;
    if (ops.rename(staged.temp, staged.path, error)) return {};
    ops.remove(staged.temp);
    return failure("cannot replace", staged.path, error);
}

std::string sync_folder(FileOps& ops, const std::filesystem::path& dir) {
    std::string error;
    if (ops.sync_dir(dir, error)) return {};
    return failure("cannot sync folder", dir, error);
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
        if (!ops.create_dir(path.parent_path(), error))
            return failed(path, "cannot create its folder: " + error);

    // Both files are written in full, synced, and their folders synced, before either takes its
    // old one's place; the grid is staged first, so a staged inventory always has a staged grid
    // beside it until the grid is replaced.
    StagedFile grid_file, items_file;
    if (error = stage_file(ops, gpath, grid_text, grid_file); !error.empty())
        return failed(gpath, error);
    if (error = sync_folder(ops, grid_file.temp.parent_path()); !error.empty()) {
        ops.remove(grid_file.temp);
        return failed(gpath, error);
    }
    if (error = stage_file(ops, ipath, items_text, items_file); !error.empty()) {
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

std::string finish_save(FileOps& ops, const fs::path& grid_path, const fs::path& items_path) {
    const fs::path items = ops.resolve_link(items_path);
    const fs::path staged_grid = staged_beside(ops, grid_path);
    const fs::path staged_items = items.parent_path() / staged_name(items.filename().string());
    if (ops.exists(staged_items)) {
        if (ops.exists(staged_grid)) {
            undo_staging(ops, staged_items, staged_grid);
            return {};
        }
        // The grid was replaced: the staged inventory, synced before that, is whole.
        std::string error;
        if (!ops.rename(staged_items, items, error))
            return "cannot replace " + items.string() + ": " + error;
        return sync_folder(ops, items.parent_path());
    }
    if (ops.exists(staged_grid)) ops.remove(staged_grid);
    return {};
}
