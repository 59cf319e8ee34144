// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/staged_file.h"

#include <climits>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

std::string hashed_stem(const std::string& name) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(name));
    return ".save-" + std::string(hash);
}

std::string staged_name(const std::string& name) {
    // Where the name would pass the longest file name a folder takes, a hash of the name stands
    // for it, so that any file that can exist can also be replaced.
    std::string tmp_name = "." + name + ".tmp";
    if (tmp_name.size() > NAME_MAX) tmp_name = hashed_stem(name) + ".tmp";
    return tmp_name;
}

std::string stage_file(FileOps& ops, const std::filesystem::path& path, const std::string& data,
                       StagedFile& out) {
    return stage_file(ops, path, data, out,
                      [](const std::string& name) { return staged_name(name); });
}

std::string stage_file(FileOps& ops, const std::filesystem::path& path, const std::string& data,
                       StagedFile& out,
                       const std::function<std::string(const std::string&)>& name_of) {
    return stage_file(
        ops, path,
        [&data](const std::function<bool(const std::string&)>& put) { return put(data); }, out,
        name_of);
}

std::string stage_file(FileOps& ops, const std::filesystem::path& path, const TextPieces& pieces,
                       StagedFile& out,
                       const std::function<std::string(const std::string&)>& name_of) {
    // The temporary file is named after the file it replaces and stands in the same folder, so
    // the rename that puts it in place replaces the file in one step.
    const std::filesystem::path target = ops.resolve_link(path);
    out = {target, target.parent_path() / name_of(target.filename().string())};
    std::string error;
    std::FILE* f = ops.open(out.temp, error);
    if (!f) return file_failure("cannot create", out.temp, error);
    bool written = ops.keep_mode(f, out.path, error);
    try {
        written =
            written && pieces([&](const std::string& piece) { return ops.write(f, piece, error); });
    } catch (const std::exception& e) {
        // (Memory running out while a piece is made, say: the old file stays as it is.)
        written = false;
        error = e.what();
    }
    if (!written || !ops.flush(f, error) || !ops.sync(f, error)) {
        std::string ignored;
        ops.close(f, ignored);
        ops.remove(out.temp);
        return file_failure("cannot write", out.temp, error);
    }
    if (!ops.close(f, error)) {
        ops.remove(out.temp);
        return file_failure("cannot write", out.temp, error);
    }
    return {};
}

std::string put_in_place(FileOps& ops, const StagedFile& staged) {
    std::string error;
    if (ops.rename(staged.temp, staged.path, error)) return {};
    ops.remove(staged.temp);
    return file_failure("cannot replace", staged.path, error);
}

std::string sync_folder(FileOps& ops, const std::filesystem::path& dir) {
    std::string error;
    if (ops.sync_dir(dir, error)) return {};
    return file_failure("cannot sync folder", dir, error);
}

std::string make_folder(FileOps& ops, const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path p = dir; !p.empty() && p != p.parent_path() && !ops.exists(p);
         p = p.parent_path())
        missing.push_back(p);
    std::string error;
    if (!ops.create_dir(dir, error)) return error;
    // Each new folder's own entry is a step of the folder that holds it, lost in a power cut
    // until that folder is synced: the innermost first.
    for (const std::filesystem::path& made : missing)
        if (auto why = sync_folder(ops, made.parent_path()); !why.empty()) return why;
    return {};
}

// Built by appending (GCC 12 warns falsely on chains of string +).
std::string file_failure(std::string_view what, const std::filesystem::path& path,
                         std::string_view reason) {
    std::string s(what);
    s += ' ';
    s += path.string();
    s += ": ";
    s += reason;
    return s;
}
