// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file layer held in memory, for the fuzzer and the tests that replay its findings: the same
// steps as the disk (open creates an empty file at once, write appends, rename replaces) but no
// disk I/O, so one execution costs microseconds.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/file_ops.h"

class MemoryFiles : public FileOps {
  public:
    std::map<std::string, std::string> files;  // normalised path -> bytes
    std::set<std::string> dirs;                // normalised paths of the folders that exist

    static std::string key(const Path& p) { return p.lexically_normal().generic_string(); }

    void put(const Path& p, std::string data) {
        add_dirs(p.parent_path());
        files[key(p)] = std::move(data);
    }
    const std::string* get(const Path& p) const {
        auto it = files.find(key(p));
        return it == files.end() ? nullptr : &it->second;
    }

    std::optional<std::string> read_file(const Path& path, std::size_t max_bytes,
                                         std::string& error) override {
        const std::string* data = get(path);
        if (!data) {
            error = dirs.count(key(path)) ? "Is a directory" : "No such file or directory";
            return std::nullopt;
        }
        if (data->size() > max_bytes) {
            error = "larger than " + std::to_string(max_bytes) + " bytes";
            return std::nullopt;
        }
        return *data;
    }
    bool exists(const Path& path) override {
        return files.count(key(path)) || dirs.count(key(path));
    }
    std::optional<std::vector<std::string>> list_dir(const Path& dir, std::string& error) override {
        std::vector<std::string> names;
        if (!dirs.count(key(dir))) {
            if (files.count(key(dir))) {
                error = "Not a directory";
                return std::nullopt;
            }
            return names;
        }
        for (const auto& [p, data] : files)
            if (key(Path(p).parent_path()) == key(dir))
                names.push_back(Path(p).filename().string());
        return names;
    }
    bool create_dir(const Path& dir, std::string& error) override {
        for (Path p = dir; !p.empty() && p != p.parent_path(); p = p.parent_path())
            if (files.count(key(p))) {
                error = "File exists";
                return false;
            }
        add_dirs(dir);
        return true;
    }
    std::FILE* open(const Path& path, std::string& error) override {
        if (!dirs.count(key(path.parent_path())) && !path.parent_path().empty()) {
            error = "No such file or directory";
            return nullptr;
        }
        if (dirs.count(key(path))) {
            error = "Is a directory";
            return nullptr;
        }
        files[key(path)].clear();
        auto h = std::make_unique<std::string>(key(path));
        auto* f = reinterpret_cast<std::FILE*>(h.get());  // a token: never handed to stdio
        open_[f] = std::move(h);
        return f;
    }
    bool write(std::FILE* f, const std::string& data, std::string& error) override {
        auto it = open_.find(f);
        if (it == open_.end()) {
            error = "Bad file descriptor";
            return false;
        }
        files[*it->second] += data;
        return true;
    }
    bool flush(std::FILE* f, std::string& error) override { return known(f, error); }
    bool sync(std::FILE* f, std::string& error) override { return known(f, error); }
    bool close(std::FILE* f, std::string& error) override {
        if (!known(f, error)) return false;
        open_.erase(f);
        return true;
    }
    bool rename(const Path& from, const Path& to, std::string& error) override {
        auto it = files.find(key(from));
        if (it == files.end() || dirs.count(key(to))) {
            error = it == files.end() ? "No such file or directory" : "Is a directory";
            return false;
        }
        std::string data = std::move(it->second);
        files.erase(it);
        files[key(to)] = std::move(data);
        return true;
    }
    bool sync_dir(const Path&, std::string&) override { return true; }
    void remove(const Path& path) override { files.erase(key(path)); }
    // No modes and no links in memory; locks are a set of held paths, which hold no file.
    bool keep_mode(std::FILE*, const Path&, std::string&) override { return true; }
    Path resolve_link(const Path& path) override { return path; }
    int lock(const Path& path, bool& busy, std::string& error) override {
        return take(path, false, busy, error);
    }
    int lock_shared(const Path& path, bool& busy, std::string& error) override {
        return take(path, true, busy, error);
    }
    void unlock(int handle) override {
        auto& [path, shared] = lock_paths_.at(static_cast<std::size_t>(handle));
        if (shared) {
            if (--shared_[path] == 0) shared_.erase(path);
        } else {
            locked_.erase(path);
        }
    }

    std::size_t open_count() const { return open_.size(); }

  private:
    int take(const Path& path, bool shared, bool& busy, std::string& error) {
        const std::string k = key(path);
        busy = locked_.count(k) || (!shared && shared_.count(k));
        if (busy) {
            error = "Resource temporarily unavailable";
            return -1;
        }
        if (shared)
            ++shared_[k];
        else
            locked_.insert(k);
        lock_paths_.emplace_back(k, shared);
        return static_cast<int>(lock_paths_.size() - 1);
    }
    void add_dirs(const Path& dir) {
        for (Path p = dir; !p.empty() && p != p.parent_path(); p = p.parent_path())
            dirs.insert(key(p));
    }
    bool known(std::FILE* f, std::string& error) {
        if (open_.count(f)) return true;
        error = "Bad file descriptor";
        return false;
    }

    std::map<std::FILE*, std::unique_ptr<std::string>> open_;
    std::set<std::string> locked_;
    std::map<std::string, int> shared_;                     // shared locks: how many hold each
    std::vector<std::pair<std::string, bool>> lock_paths_;  // by handle: the path, and shared
};
