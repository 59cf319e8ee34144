// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <filesystem>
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
    // Takes an exclusive lock on the file at `path` (made when missing) without waiting: a
    // handle for unlock, or -1 with the reason in `error` and `busy` set when another holder
    // has it. A lock on the disk is a flock, which the kernel lets go of when the process ends.
    virtual int lock(const Path& path, bool& busy, std::string& error) = 0;
    virtual void unlock(int handle) = 0;
};
