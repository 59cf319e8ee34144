#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The file system as the world files use it. Writing goes step by step (open, write, flush,
// sync, close, rename, sync the folder) so that a test can make any one step fail. Every call
// that can fail returns false or none and puts the reason in `error`.
class FileOps {
  public:
    using Path = std::filesystem::path;
    virtual ~FileOps() = default;

    virtual std::optional<std::string> read_file(const Path& path, std::size_t max_bytes,
                                                 std::string& error);
    virtual bool exists(const Path& path);
    // The entries of a folder in the order the listing returns them; none when the folder
    // cannot be listed (a missing folder gives an empty list and no error).
    virtual std::optional<std::vector<std::string>> list_dir(const Path& dir, std::string& error);
    virtual bool create_dir(const Path& dir, std::string& error);

    virtual std::FILE* open(const Path& path, std::string& error);
    virtual bool write(std::FILE* f, const std::string& data, std::string& error);
    virtual bool flush(std::FILE* f, std::string& error);
    virtual bool sync(std::FILE* f, std::string& error);
    virtual bool close(std::FILE* f, std::string& error);
    virtual bool rename(const Path& from, const Path& to, std::string& error);
    virtual bool sync_dir(const Path& dir, std::string& error);
    virtual void remove(const Path& path);
    // Gives the open file `f` the permission bits of the file at `like`, when there is one.
    virtual bool keep_mode(std::FILE* f, const Path& like, std::string& error);
    // Where a save of `path` writes: link_target(path) on the disk.
    virtual Path resolve_link(const Path& path);
    // Takes an exclusive lock on the file at `path` (made when missing) without waiting: a
    // handle for unlock, or -1 with the reason in `error` and `busy` set when another holder
    // has it. A lock on the disk is a flock, which the kernel lets go of when the process ends.
    virtual int lock(const Path& path, bool& busy, std::string& error);
    virtual void unlock(int handle);
};

// The name of the file a save of the file named `name` is staged in: "." + name + ".tmp", or a
// hash of the name for one too long for that. A world's own files end in ".json" and a staged
// file never does, so the two can never be taken for each other.
std::string staged_name(const std::string& name);
// Whether a folder entry has the form of a staged file's name.
bool is_staged_name(std::string_view entry);
// Where a save of `path` writes: `path` itself, or the file its chain of symbolic links ends at.
std::filesystem::path link_target(const std::filesystem::path& path);

// A file written in full beside the one it is to replace, not yet in its place.
struct StagedFile {
    std::filesystem::path path;  // the file to replace (a link's target, not the link)
    std::filesystem::path temp;  // the temporary file in the same folder
};

// Writes `data` to a temporary file beside `path` (beside its target when `path` is a symbolic
// link, so the link stays a link), with the permission bits of the file it replaces, flushed,
// synced and closed. On failure nothing is left behind and the reason is returned; empty on
// success.
std::string stage_file(FileOps& ops, const std::filesystem::path& path, const std::string& data,
                       StagedFile& out);
// Renames a staged file over the file it replaces. On failure the temporary file is removed,
// the old file is left as it was, and the reason is returned.
std::string put_in_place(FileOps& ops, const StagedFile& staged);
// Syncs a folder, so that renames in it survive a power cut; the reason on failure.
std::string sync_folder(FileOps& ops, const std::filesystem::path& dir);
