// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/file_ops.h"

// The file layer on the disk, through POSIX: reads only of regular files (opened without
// blocking), writes through stdio, fsync for files and folders, rename, and flock for the
// worlds' locks.
class PosixFiles : public FileOps {
  public:
    std::optional<std::string> read_file(const Path& path, std::size_t max_bytes,
                                         std::string& error) override;
    bool exists(const Path& path) override;
    std::optional<std::vector<std::string>> list_dir(const Path& dir, std::string& error) override;
    long process_id() override;
    bool process_running(long pid) override;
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
    // Follows as many links as the system itself does; a longer chain (or a loop) stops at a
    // link.
    Path resolve_link(const Path& path) override;
    int lock(const Path& path, bool& busy, std::string& error) override;
    void unlock(int handle) override;
    // The folder's device and inode, in hex: "DEV-INODE".
    std::string folder_identity(const Path& dir) override;
};
