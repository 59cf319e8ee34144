// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The file system as the world files use it, the interface the rules see: PosixFiles
// (files/posix_files.h) is the disk's. Writing goes step by step (open, write, flush, sync,
// close, rename, sync the folder) so that a test can make any one step fail. Every call that can
// fail returns false or none and puts the reason in `error`.
class FileOps {
  public:
    using Path = std::filesystem::path;
    virtual ~FileOps() = default;

    virtual std::optional<std::string> read_file(const Path& path, std::size_t max_bytes,
                                                 std::string& error) = 0;
    virtual bool exists(const Path& path) = 0;
    // The entries of a folder in the order the listing returns them; none when the folder
    // cannot be listed (a missing folder gives an empty list and no error).
    virtual std::optional<std::vector<std::string>> list_dir(const Path& dir,
                                                             std::string& error) = 0;
    virtual bool create_dir(const Path& dir, std::string& error) = 0;

    virtual std::FILE* open(const Path& path, std::string& error) = 0;
    virtual bool write(std::FILE* f, const std::string& data, std::string& error) = 0;
    virtual bool flush(std::FILE* f, std::string& error) = 0;
    virtual bool sync(std::FILE* f, std::string& error) = 0;
    virtual bool close(std::FILE* f, std::string& error) = 0;
    virtual bool rename(const Path& from, const Path& to, std::string& error) = 0;
    virtual bool sync_dir(const Path& dir, std::string& error) = 0;
    virtual void remove(const Path& path) = 0;
    // Gives the open file `f` the permission bits of the file at `like`, when there is one.
    virtual bool keep_mode(std::FILE* f, const Path& like, std::string& error) = 0;
    // Where a save of `path` writes: `path` itself, or the file its chain of symbolic links
    // ends at.
    virtual Path resolve_link(const Path& path) = 0;
    // Takes an exclusive lock on the file at `path` (made when missing), or on the folder there,
    // without waiting: a handle for unlock, or -1 with the reason in `error` and `busy` set when
    // another holder has it. A lock on the disk is a flock, which the kernel lets go of when the
    // process ends.
    virtual int lock(const Path& path, bool& busy, std::string& error) = 0;
    virtual void unlock(int handle) = 0;
    // This process's id, and whether a process of id `pid` runs (on the disk: getpid and a
    // signal 0); here 0, and none runs. They tell a staged file of a writer that still runs
    // from one a killed writer left.
    virtual long process_id() { return 0; }
    virtual bool process_running(long /*pid*/) { return false; }
    // What tells the folder at `dir` apart from every other folder, whichever path leads to it
    // (links followed), as text fit for a file name; empty when there is no folder there. On
    // the disk it is the folder's device and inode; here, a hash of the path as it is written.
    virtual std::string folder_identity(const Path& dir) { return folder_identity_of_path(dir); }
    // A hash of the path as it is written, in hex.
    static std::string folder_identity_of_path(const Path& dir) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016zx",
                      std::hash<std::string>{}(dir.lexically_normal().generic_string()));
        return hex;
    }
};
