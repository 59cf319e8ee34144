// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Power cuts, modelled on the file layer's steps. PowerCutFiles is a file layer in memory that
// records every step that changes the disk, and can then build every disk a power cut at any
// moment of what it recorded could leave, under a chosen model of what reaches the disk:
//
// - a file's data is on the disk once the file is synced; written and not yet synced, it may be
//   lost, cut short or zero-filled (or be whole);
// - a folder's steps (a file made, renamed or removed, a folder made) are on the disk once that
//   folder is synced; before that, any of them may be lost, and those that reached the disk need
//   not be the first ones: each step is atomic (a rename leaves the name at the old file or the
//   new one, never at neither), but only the folder's sync makes it durable.
//
// The lock folder's steps are not recorded: its files hold nothing and locks are in memory.
//
// The desktop's trash is a folder of the disk, "/trash": a file moved there is renamed out of
// its folder, and on the disk (ext4, whose renames are one step of its journal each) the move
// is durable once the folder it left is synced, as the game syncs it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/file_ops.h"

namespace qt_test {

// What is on a disk: its folders, and its files with their bytes, by normalised path.
struct DiskImage {
    std::set<std::string> dirs;
    std::map<std::string, std::string> files;
    bool operator==(const DiskImage&) const = default;
    // The image with a file put at `path` (its folders made).
    DiskImage& put(const std::filesystem::path& path, std::string data);
};
// A hash of the whole image, to tell states apart.
std::uint64_t digest_of(const DiskImage& image);

// What a crash may leave of the steps that were not yet durable.
enum class CutModel {
    kill,     // the process killed: every step it took is on the disk
    ordered,  // a power cut on a file system that keeps the order of folder steps: those not
              // yet synced reach the disk as a first part of them; unsynced data as below
    weak,     // a power cut: any of the unsynced folder steps reach the disk, in any order;
              // unsynced file data lost, cut short, zero-filled or whole
};
const char* name_of(CutModel model);
inline constexpr CutModel cut_models[] = {CutModel::kill, CutModel::ordered, CutModel::weak};

class PowerCutFiles : public FileOps {
  public:
    // Starts from `disk`, all of it durable. `floor` is the newest version of the worlds that a
    // save which returned had written before this disk (it is handed on to the states below).
    explicit PowerCutFiles(DiskImage disk = {}, int floor = 0);

    // Marks this moment: a save of `version` has returned true, so from now on a crash must
    // leave that version or a newer one.
    void saved(int version);
    // The disk as the game sees it now, every step taken.
    DiskImage now() const;
    // The disk a kill would leave after the first `steps` recorded steps.
    DiskImage after_steps(std::size_t steps) const;
    // How many steps that change the disk, or sync, have been recorded.
    std::size_t steps() const { return log_.size(); }
    // The number of recorded steps before the first rename to `to`, if there is one.
    std::optional<std::size_t> steps_before_rename_to(const Path& to) const;
    // The recorded steps, one line each.
    std::string steps_text() const;

    // Calls `found` with every disk a crash could leave, at every moment of what was recorded,
    // under `model`, with the version floor at that moment. The same disk may come more than
    // once. Pending folder steps beyond `max_pending` (never reached by the game's saves) are
    // tried as a first part of them and every one left out alone, not in every subset.
    using Found = std::function<void(const DiskImage& disk, int floor)>;
    void for_each_cut(CutModel model, const Found& found, std::size_t max_pending = 12) const;

    std::optional<std::string> read_file(const Path& path, std::size_t max_bytes,
                                         std::string& error) override;
    bool exists(const Path& path) override;
    std::optional<std::vector<std::string>> list_dir(const Path& dir, std::string& error) override;
    bool create_dir(const Path& dir, std::string& error) override;
    std::FILE* open(const Path& path, std::string& error) override;
    bool write(std::FILE* f, const std::string& data, std::string& error) override;
    bool flush(std::FILE* f, std::string& error) override;
    bool sync(std::FILE* f, std::string& error) override;
    bool close(std::FILE* f, std::string& error) override;
    bool rename(const Path& from, const Path& to, std::string& error) override;
    bool sync_dir(const Path& dir, std::string& error) override;
    void remove(const Path& path) override;
    bool keep_mode(std::FILE* f, const Path& like, std::string& error) override;
    Path resolve_link(const Path& path) override { return path; }
    int lock(const Path& path, bool& busy, std::string& error) override;
    int lock_shared(const Path& path, bool& busy, std::string& error) override;
    void unlock(int handle) override;
    Trash trash(const Path& path, std::string& error) override;
    bool has_trash(const Path&) override { return trash_available; }

    // Whether there is a trash: without one, a file cannot be moved there.
    bool trash_available = true;
    static constexpr const char* trash_folder = "/trash";

  private:
    struct Step {
        enum class Kind {
            mkdir,
            create,
            truncate,
            write,
            fsync,
            rename,
            remove,
            sync_dir,
            saved,
            trash
        };
        Kind kind;
        std::string path;  // the file or folder (a rename's old name)
        std::string to;    // a rename's new name
        int inode = -1;
        std::string data;  // what a write appended
        int version = 0;
    };
    struct State {
        std::set<std::string> dirs;
        std::map<std::string, int> files;  // path -> inode
        std::vector<std::string> data;     // by inode
    };
    static std::string key(const Path& p);
    static std::string folder_of(const std::string& path);
    static void apply(const Step& step, State& state);
    static bool in_lock_folder(const std::string& path);
    DiskImage image_of(const State& state) const;
    int inode_of(std::FILE* f, std::string& error) const;

    State start_;
    int start_floor_;
    State now_;
    std::vector<Step> log_;
    std::map<std::FILE*, int> open_;  // handle -> inode
    std::vector<std::unique_ptr<int>> handles_;
    std::set<std::string> locked_;
    std::map<std::string, int> shared_;                     // shared locks: how many hold each
    std::vector<std::pair<std::string, bool>> lock_paths_;  // by handle: the path, and shared
    int trashed_ = 0;                                       // files moved to the trash so far
};

}  // namespace qt_test
