// SPDX-License-Identifier: GPL-3.0-or-later
#include "power_cut.h"

#include <string_view>

namespace qt_test {

DiskImage& DiskImage::put(const std::filesystem::path& path, std::string data) {
    const std::filesystem::path p = path.lexically_normal();
    for (auto d = p.parent_path(); !d.empty() && d != d.parent_path(); d = d.parent_path())
        dirs.insert(d.generic_string());
    files[p.generic_string()] = std::move(data);
    return *this;
}

std::uint64_t digest_of(const DiskImage& image) {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL;
    auto mix = [&h](std::string_view s) {
        h ^= std::hash<std::string_view>{}(s) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdULL;
    };
    for (const auto& d : image.dirs) mix(d), mix("/");
    mix("|");
    for (const auto& [path, data] : image.files) mix(path), mix(data);
    return h;
}

const char* name_of(CutModel model) {
    switch (model) {
        case CutModel::kill:
            return "kill";
        case CutModel::ordered:
            return "ordered";
        case CutModel::weak:
            return "weak";
    }
    return "?";
}

PowerCutFiles::PowerCutFiles(DiskImage disk, int floor) : start_floor_(floor) {
    start_.dirs = std::move(disk.dirs);
    for (auto& [path, data] : disk.files) {
        start_.files[path] = static_cast<int>(start_.data.size());
        start_.data.push_back(std::move(data));
    }
    now_ = start_;
}

std::string PowerCutFiles::key(const Path& p) {
    return p.lexically_normal().generic_string();
}

std::string PowerCutFiles::folder_of(const std::string& path) {
    return Path(path).parent_path().generic_string();
}

bool PowerCutFiles::in_lock_folder(const std::string& path) {
    for (const auto& part : Path(path))
        if (part == ".world_locks") return true;
    return false;
}

void PowerCutFiles::apply(const Step& step, State& state) {
    using K = Step::Kind;
    auto ensure = [&](int inode) {
        if (state.data.size() <= static_cast<std::size_t>(inode))
            state.data.resize(static_cast<std::size_t>(inode) + 1);
    };
    switch (step.kind) {
        case K::mkdir:
            state.dirs.insert(step.path);
            break;
        case K::create:
            ensure(step.inode);
            state.data[static_cast<std::size_t>(step.inode)].clear();
            state.files[step.path] = step.inode;
            break;
        case K::truncate:
            ensure(step.inode);
            state.data[static_cast<std::size_t>(step.inode)].clear();
            break;
        case K::write:
            ensure(step.inode);
            state.data[static_cast<std::size_t>(step.inode)] += step.data;
            break;
        case K::trash:
            state.dirs.insert(trash_folder);
            [[fallthrough]];
        case K::rename: {
            auto it = state.files.find(step.path);
            if (it != state.files.end() && it->second == step.inode) state.files.erase(it);
            state.files[step.to] = step.inode;
            break;
        }
        case K::remove: {
            auto it = state.files.find(step.path);
            if (it != state.files.end() && it->second == step.inode) state.files.erase(it);
            break;
        }
        case K::fsync:
        case K::sync_dir:
        case K::saved:
            break;
    }
}

DiskImage PowerCutFiles::image_of(const State& state) const {
    DiskImage image;
    image.dirs = state.dirs;
    for (const auto& [path, inode] : state.files)
        if (state.dirs.count(folder_of(path)))
            image.files[path] = state.data[static_cast<std::size_t>(inode)];
    return image;
}

void PowerCutFiles::saved(int version) {
    log_.push_back({Step::Kind::saved, {}, {}, -1, {}, version});
}

DiskImage PowerCutFiles::now() const {
    return image_of(now_);
}

DiskImage PowerCutFiles::after_steps(std::size_t steps) const {
    State s = start_;
    for (std::size_t i = 0; i < steps && i < log_.size(); ++i) apply(log_[i], s);
    return image_of(s);
}

std::optional<std::size_t> PowerCutFiles::steps_before_rename_to(const Path& to) const {
    for (std::size_t i = 0; i < log_.size(); ++i)
        if (log_[i].kind == Step::Kind::rename && log_[i].to == key(to)) return i;
    return std::nullopt;
}

std::string PowerCutFiles::steps_text() const {
    static constexpr const char* kinds[] = {"mkdir",  "create", "truncate", "write", "fsync",
                                            "rename", "remove", "sync_dir", "saved", "trash"};
    std::string out;
    for (const Step& s : log_) {
        out += kinds[static_cast<int>(s.kind)];
        out += ' ' + s.path;
        if (!s.to.empty()) out += " -> " + s.to;
        if (s.kind == Step::Kind::write) out += " (" + std::to_string(s.data.size()) + " bytes)";
        if (s.kind == Step::Kind::saved) out += std::to_string(s.version);
        out += '\n';
    }
    return out;
}

namespace {
// What a crash may leave of a file's data when `durable` is what its last sync made durable and
// `current` what the process had written: either of them, or the new data cut short (at its
// start, half way, a byte short) or zero-filled (all of it, or its second half).
std::vector<std::string> data_outcomes(const std::string& durable, const std::string& current) {
    std::vector<std::string> out{current, durable};
    const std::size_t n = current.size(), half = n / 2;
    out.push_back({});
    out.push_back(current.substr(0, half));
    if (n > 1) out.push_back(current.substr(0, n - 1));
    out.push_back(std::string(n, '\0'));
    out.push_back(current.substr(0, half) + std::string(n - half, '\0'));
    std::vector<std::string> unique;
    for (auto& o : out) {
        bool seen = false;
        for (const auto& u : unique) seen = seen || u == o;
        if (!seen) unique.push_back(std::move(o));
    }
    return unique;
}
}  // namespace

void PowerCutFiles::for_each_cut(CutModel model, const Found& found,
                                 std::size_t max_pending) const {
    using K = Step::Kind;
    for (std::size_t k = 0; k <= log_.size(); ++k) {
        // The first k steps: what was written, what of it was synced, and which folder steps
        // are durable.
        std::vector<std::string> durable = start_.data, current = start_.data;
        auto ensure = [&](int inode) {
            const auto need = static_cast<std::size_t>(inode) + 1;
            if (current.size() < need) current.resize(need), durable.resize(need);
        };
        std::map<std::string, std::size_t> synced_before;  // folder -> its last sync's index + 1
        std::vector<std::size_t> folder_steps;
        int floor = start_floor_;
        for (std::size_t i = 0; i < k; ++i) {
            const Step& s = log_[i];
            switch (s.kind) {
                case K::create:
                    ensure(s.inode);
                    folder_steps.push_back(i);
                    break;
                case K::truncate:
                    ensure(s.inode);
                    current[static_cast<std::size_t>(s.inode)].clear();
                    break;
                case K::write:
                    ensure(s.inode);
                    current[static_cast<std::size_t>(s.inode)] += s.data;
                    break;
                case K::fsync:
                    ensure(s.inode);
                    durable[static_cast<std::size_t>(s.inode)] =
                        current[static_cast<std::size_t>(s.inode)];
                    break;
                case K::mkdir:
                case K::rename:
                case K::remove:
                case K::trash:
                    folder_steps.push_back(i);
                    break;
                case K::sync_dir:
                    synced_before[s.path] = i + 1;
                    break;
                case K::saved:
                    floor = s.version;
                    break;
            }
        }
        auto durable_step = [&](std::size_t i) {
            const Step& s = log_[i];
            auto synced = [&](const std::string& folder) {
                auto it = synced_before.find(folder);
                return it != synced_before.end() && it->second > i;
            };
            if (s.kind == K::rename) return synced(folder_of(s.path)) && synced(folder_of(s.to));
            // (A move to the trash, with the folder it left.)
            return synced(folder_of(s.path));
        };
        std::vector<std::size_t> pending;
        for (std::size_t i : folder_steps)
            if (!durable_step(i)) pending.push_back(i);

        // Which of the pending folder steps reach the disk.
        std::vector<std::vector<bool>> choices;
        const std::size_t p = pending.size();
        auto first_part = [&](std::size_t n) {
            std::vector<bool> c(p, false);
            for (std::size_t i = 0; i < n; ++i) c[i] = true;
            return c;
        };
        if (model == CutModel::kill) {
            choices.push_back(first_part(p));
        } else if (model == CutModel::ordered || p > max_pending) {
            for (std::size_t n = 0; n <= p; ++n) choices.push_back(first_part(n));
            if (model == CutModel::weak)
                for (std::size_t left_out = 0; left_out + 1 < p; ++left_out) {
                    auto c = first_part(p);
                    c[left_out] = false;
                    choices.push_back(std::move(c));
                }
        } else {
            for (std::uint64_t mask = 0; mask < (std::uint64_t{1} << p); ++mask) {
                std::vector<bool> c(p);
                for (std::size_t i = 0; i < p; ++i) c[i] = (mask >> i) & 1;
                choices.push_back(std::move(c));
            }
        }

        for (const auto& chosen : choices) {
            State s{start_.dirs, start_.files, {}};
            std::size_t next_pending = 0;
            for (std::size_t i : folder_steps) {
                bool take = true;
                if (next_pending < p && pending[next_pending] == i) take = chosen[next_pending++];
                if (take) apply(log_[i], s);
            }
            // The files whose data is not all durable, each with what a crash may leave of it.
            std::vector<int> open_data;
            std::vector<std::vector<std::string>> outcomes;
            std::set<int> seen;
            for (const auto& [path, inode] : s.files) {
                const auto n = static_cast<std::size_t>(inode);
                if (durable[n] == current[n] || !seen.insert(inode).second) continue;
                if (model == CutModel::kill) continue;
                open_data.push_back(inode);
                outcomes.push_back(data_outcomes(durable[n], current[n]));
            }
            std::vector<std::size_t> pick(open_data.size(), 0);
            while (true) {
                s.data = current;
                for (std::size_t j = 0; j < open_data.size(); ++j)
                    s.data[static_cast<std::size_t>(open_data[j])] = outcomes[j][pick[j]];
                found(image_of(s), floor);
                std::size_t j = 0;
                while (j < pick.size() && ++pick[j] == outcomes[j].size()) pick[j++] = 0;
                if (j == pick.size()) break;
            }
        }
    }
}

std::optional<std::string> PowerCutFiles::read_file(const Path& path, std::size_t max_bytes,
                                                    std::string& error) {
    const auto it = now_.files.find(key(path));
    if (it == now_.files.end()) {
        error = now_.dirs.count(key(path)) ? "a folder, not a file" : "No such file or directory";
        return std::nullopt;
    }
    const std::string& data = now_.data[static_cast<std::size_t>(it->second)];
    if (data.size() > max_bytes) {
        error = "larger than " + std::to_string(max_bytes) + " bytes";
        return std::nullopt;
    }
    return data;
}

bool PowerCutFiles::exists(const Path& path) {
    return now_.files.count(key(path)) || now_.dirs.count(key(path));
}

std::optional<std::vector<std::string>> PowerCutFiles::list_dir(const Path& dir,
                                                                std::string& error) {
    std::vector<std::string> names;
    const std::string d = key(dir);
    if (!now_.dirs.count(d)) {
        if (now_.files.count(d)) {
            error = "Not a directory";
            return std::nullopt;
        }
        return names;
    }
    for (const auto& [path, inode] : now_.files)
        if (folder_of(path) == d) names.push_back(Path(path).filename().string());
    for (const auto& sub : now_.dirs)
        if (folder_of(sub) == d) names.push_back(Path(sub).filename().string());
    return names;
}

bool PowerCutFiles::create_dir(const Path& dir, std::string& error) {
    std::vector<std::string> missing;
    for (Path p = dir.lexically_normal(); !p.empty() && p != p.parent_path(); p = p.parent_path()) {
        const std::string k = key(p);
        if (now_.files.count(k)) {
            error = "File exists";
            return false;
        }
        if (now_.dirs.count(k)) break;
        missing.push_back(k);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        now_.dirs.insert(*it);
        if (!in_lock_folder(*it)) log_.push_back({Step::Kind::mkdir, *it, {}, -1, {}, 0});
    }
    return true;
}

std::FILE* PowerCutFiles::open(const Path& path, std::string& error) {
    const std::string k = key(path);
    if (!now_.dirs.count(folder_of(k))) {
        error = "No such file or directory";
        return nullptr;
    }
    if (now_.dirs.count(k)) {
        error = "Is a directory";
        return nullptr;
    }
    int inode;
    if (auto it = now_.files.find(k); it != now_.files.end()) {
        inode = it->second;
        log_.push_back({Step::Kind::truncate, k, {}, inode, {}, 0});
    } else {
        inode = static_cast<int>(now_.data.size());
        log_.push_back({Step::Kind::create, k, {}, inode, {}, 0});
    }
    apply(log_.back(), now_);
    handles_.push_back(std::make_unique<int>(inode));
    auto* f = reinterpret_cast<std::FILE*>(handles_.back().get());  // a token, never for stdio
    open_[f] = inode;
    return f;
}

int PowerCutFiles::inode_of(std::FILE* f, std::string& error) const {
    const auto it = open_.find(f);
    if (it != open_.end()) return it->second;
    error = "Bad file descriptor";
    return -1;
}

bool PowerCutFiles::write(std::FILE* f, const std::string& data, std::string& error) {
    const int inode = inode_of(f, error);
    if (inode < 0) return false;
    log_.push_back({Step::Kind::write, {}, {}, inode, data, 0});
    apply(log_.back(), now_);
    return true;
}

bool PowerCutFiles::flush(std::FILE* f, std::string& error) {
    return inode_of(f, error) >= 0;
}

bool PowerCutFiles::sync(std::FILE* f, std::string& error) {
    const int inode = inode_of(f, error);
    if (inode < 0) return false;
    log_.push_back({Step::Kind::fsync, {}, {}, inode, {}, 0});
    return true;
}

bool PowerCutFiles::close(std::FILE* f, std::string& error) {
    if (inode_of(f, error) < 0) return false;
    open_.erase(f);
    return true;
}

bool PowerCutFiles::rename(const Path& from, const Path& to, std::string& error) {
    const auto it = now_.files.find(key(from));
    if (it == now_.files.end() || now_.dirs.count(key(to)) ||
        !now_.dirs.count(folder_of(key(to)))) {
        error = it == now_.files.end()     ? "No such file or directory"
                : now_.dirs.count(key(to)) ? "Is a directory"
                                           : "No such file or directory";
        return false;
    }
    log_.push_back({Step::Kind::rename, key(from), key(to), it->second, {}, 0});
    apply(log_.back(), now_);
    return true;
}

bool PowerCutFiles::sync_dir(const Path& dir, std::string& error) {
    const std::string k = key(dir);
    if (!now_.dirs.count(k)) {
        error = "No such file or directory";
        return false;
    }
    log_.push_back({Step::Kind::sync_dir, k, {}, -1, {}, 0});
    return true;
}

void PowerCutFiles::remove(const Path& path) {
    const auto it = now_.files.find(key(path));
    if (it == now_.files.end()) return;
    log_.push_back({Step::Kind::remove, key(path), {}, it->second, {}, 0});
    apply(log_.back(), now_);
}

bool PowerCutFiles::keep_mode(std::FILE* f, const Path&, std::string& error) {
    return inode_of(f, error) >= 0;
}

namespace {
int take_lock(const std::string& k, bool shared, std::set<std::string>& locked,
              std::map<std::string, int>& shared_holders,
              std::vector<std::pair<std::string, bool>>& lock_paths, bool& busy,
              std::string& error) {
    busy = locked.count(k) || (!shared && shared_holders.count(k));
    if (busy) {
        error = "Resource temporarily unavailable";
        return -1;
    }
    if (shared)
        ++shared_holders[k];
    else
        locked.insert(k);
    lock_paths.emplace_back(k, shared);
    return static_cast<int>(lock_paths.size() - 1);
}
}  // namespace

int PowerCutFiles::lock(const Path& path, bool& busy, std::string& error) {
    return take_lock(key(path), false, locked_, shared_, lock_paths_, busy, error);
}

int PowerCutFiles::lock_shared(const Path& path, bool& busy, std::string& error) {
    return take_lock(key(path), true, locked_, shared_, lock_paths_, busy, error);
}

void PowerCutFiles::unlock(int handle) {
    const auto& [path, shared] = lock_paths_.at(static_cast<std::size_t>(handle));
    if (!shared) {
        locked_.erase(path);
    } else if (--shared_[path] == 0) {
        shared_.erase(path);
    }
}

FileOps::Trash PowerCutFiles::trash(const Path& path, std::string& error) {
    if (!trash_available) {
        error = "Operation not supported";
        return Trash::no_trash;
    }
    const auto it = now_.files.find(key(path));
    if (it == now_.files.end()) {
        error = "No such file or directory";
        return Trash::failed;
    }
    std::string to;
    do {
        to = std::string(trash_folder) + "/" + std::to_string(++trashed_) + "-" +
             Path(key(path)).filename().string();
    } while (now_.files.count(to));
    log_.push_back({Step::Kind::trash, key(path), to, it->second, {}, 0});
    apply(log_.back(), now_);
    return Trash::moved;
}

}  // namespace qt_test
