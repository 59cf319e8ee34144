// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A file open for reading a piece at a time, as FileOps::open_reader gives it.
class FileReader {
  public:
    virtual ~FileReader() = default;
    // Reads up to `capacity` bytes into `buffer`: how many (0 at the file's end), or none with
    // the reason in `error` (the file grown past its bound among them).
    virtual std::optional<std::size_t> read(char* buffer, std::size_t capacity,
                                            std::string& error) = 0;
    // Starts again from the file's first byte; false, with the reason, when it cannot.
    virtual bool rewind(std::string& error) = 0;
    // How many bytes the file held when it was opened (a reader may size its buffers by it).
    virtual std::size_t size_hint() const = 0;
};

// A text in memory, read a piece at a time without a copy of it; the text must outlive the
// reader.
class ViewReader : public FileReader {
  public:
    explicit ViewReader(std::string_view text) : text_(text) {}
    ViewReader(const ViewReader&) = delete;
    ViewReader& operator=(const ViewReader&) = delete;
    std::optional<std::size_t> read(char* buffer, std::size_t capacity, std::string&) override {
        const std::size_t n = std::min(capacity, text_.size() - at_);
        text_.copy(buffer, n, at_);
        at_ += n;
        return n;
    }
    bool rewind(std::string&) override {
        at_ = 0;
        return true;
    }
    std::size_t size_hint() const override { return text_.size(); }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

namespace file_ops_detail {
// The text a TextReader owns, made before the view of it.
struct OwnedText {
    std::string text;
};
}  // namespace file_ops_detail

// A text already in memory, owned and read a piece at a time.
class TextReader final : private file_ops_detail::OwnedText, public ViewReader {
  public:
    explicit TextReader(std::string text)
        : OwnedText{std::move(text)}, ViewReader(OwnedText::text) {}
};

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
    // The file at `path` open to be read a piece at a time, with the same checks as read_file
    // (a regular file, at most `max_bytes`); none with the reason in `error`. Here it is read
    // whole first; the disk's reads it as it goes, so a large file is never held whole.
    virtual std::unique_ptr<FileReader> open_reader(const Path& path, std::size_t max_bytes,
                                                    std::string& error) {
        auto text = read_file(path, max_bytes, error);
        if (!text) return nullptr;
        return std::make_unique<TextReader>(std::move(*text));
    }
    // When the file at `path` was last changed, in seconds since 1970 (UTC); none when it is not
    // known (here, always).
    virtual std::optional<std::int64_t> modified_time(const Path& /*path*/) { return std::nullopt; }
    virtual bool exists(const Path& path) = 0;
    // The entries of a folder in the order the listing returns them; none when the folder
    // cannot be listed (a missing folder gives an empty list and no error).
    virtual std::optional<std::vector<std::string>> list_dir(const Path& dir,
                                                             std::string& error) = 0;
    // The same listing, each entry with whether it may be a symbolic link: the disk's listing
    // tells which are with each entry, at no cost; here every entry may be one.
    struct Entry {
        std::string name;
        bool maybe_link = true;
    };
    virtual std::optional<std::vector<Entry>> list_entries(const Path& dir, std::string& error) {
        auto names = list_dir(dir, error);
        if (!names) return std::nullopt;
        std::vector<Entry> entries;
        entries.reserve(names->size());
        for (std::string& n : *names) entries.push_back({std::move(n), true});
        return entries;
    }
    virtual bool create_dir(const Path& dir, std::string& error) = 0;

    virtual std::FILE* open(const Path& path, std::string& error) = 0;
    virtual bool write(std::FILE* f, const std::string& data, std::string& error) = 0;
    virtual bool flush(std::FILE* f, std::string& error) = 0;
    virtual bool sync(std::FILE* f, std::string& error) = 0;
    virtual bool close(std::FILE* f, std::string& error) = 0;
    virtual bool rename(const Path& from, const Path& to, std::string& error) = 0;
    virtual bool sync_dir(const Path& dir, std::string& error) = 0;
    virtual void remove(const Path& path) = 0;
    // remove, and whether the file is gone now (it may have been gone before).
    virtual bool remove_gone(const Path& path) {
        remove(path);
        return !exists(path);
    }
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
    // The same lock shared: any number of holders may share it, while none holds it alone.
    // Here it is the lock itself, held alone.
    virtual int lock_shared(const Path& path, bool& busy, std::string& error) {
        return lock(path, busy, error);
    }
    virtual void unlock(int handle) = 0;
    // Moves the file at `path` (a link itself, not its target) to the desktop's trash, from where
    // the file manager can put it back. `no_trash` when there is no trash for it (and nothing
    // was moved); `failed`, with the reason in `error`, when the move failed. Here there is none.
    enum class Trash { moved, no_trash, failed };
    virtual Trash trash(const Path& /*path*/, std::string& /*error*/) { return Trash::no_trash; }
    // Whether the file at `path` could be moved to a trash now.
    virtual bool has_trash(const Path& /*path*/) { return false; }
    // Whether calls may come from several threads at once (the recovery of many worlds shares
    // its file steps among a few); here not.
    virtual bool concurrent() const { return false; }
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
