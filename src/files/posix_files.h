// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/file_ops.h"

// The file layer on the disk, through POSIX: reads only of regular files (opened without
// blocking), writes through stdio, fsync for files and folders, rename, flock for the worlds'
// locks, and the desktop's trash (freedesktop.org's) through GIO.
class PosixFiles : public FileOps {
  public:
    std::optional<std::string> read_file(const Path& path, std::size_t max_bytes,
                                         std::string& error) override;
    std::unique_ptr<FileReader> open_reader(const Path& path, std::size_t max_bytes,
                                            std::string& error) override;
    std::optional<std::int64_t> modified_time(const Path& path) override;
    bool exists(const Path& path) override;
    // The disk's own layer holds nothing of its own between calls; a layer made from it (a test's,
    // which may count or fail calls) is not taken to.
    bool concurrent() const override;
    std::optional<std::vector<std::string>> list_dir(const Path& dir, std::string& error) override;
    std::optional<std::vector<Entry>> list_entries(const Path& dir, std::string& error) override;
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
    bool remove_gone(const Path& path) override;
    bool keep_mode(std::FILE* f, const Path& like, std::string& error) override;
    // Follows as many links as the system itself does; a longer chain (or a loop) stops at a
    // link.
    Path resolve_link(const Path& path) override;
    // A lock is taken on the file that is at `path` once the lock is held: a lock file removed
    // by its holder (who then lets go) is opened again, so that two holders never hold two
    // files of one name.
    int lock(const Path& path, bool& busy, std::string& error) override;
    int lock_shared(const Path& path, bool& busy, std::string& error) override;
    void unlock(int handle) override;
    // Through GIO's g_file_trash, on GIO's own local files (no daemon, no D-Bus).
    Trash trash(const Path& path, std::string& error) override;
    bool has_trash(const Path& path) override;
    // The folder's device and inode, in hex: "DEV-INODE".
    std::string folder_identity(const Path& dir) override;
};
