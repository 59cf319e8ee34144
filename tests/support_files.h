// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The part of the tests' support that is about files alone, for the tests that need no game: a
// scratch folder and its snapshots, a file layer that fails on demand, and lines of text.

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/posix_files.h"

namespace qt_test {

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string read(const std::string& rel) const;
    void write(const std::string& rel, const std::string& data) const;

  private:
    std::filesystem::path path_;
};

// The folder of the worlds' lock files, which hold no world and are left out of snapshots.
inline constexpr const char* lock_folder_name = ".world_locks";
// Everything under a folder but the lock folder, each entry by its path relative to it.
// `contents`: each file with its bytes and each folder with "<folder>"; `files`: the files
// alone, with their bytes; `names`: every file and folder with nothing read (an empty text each).
enum class Tree { contents, files, names };
std::map<std::string, std::string> snapshot(const std::filesystem::path& root,
                                            Tree what = Tree::contents);

// The real file layer with one step made to fail: every call of it, or only the n-th, and only
// for paths whose text holds a given part. A failing step does no harm of its own: a failing
// close still closes the file, so nothing leaks. Writes, flushes, syncs and closes go by the path
// their file was opened at, a rename by the path it renames to.
class FaultyFiles : public PosixFiles {
  public:
    // The order of name()'s table.
    enum class Step {
        none,
        read,
        list_dir,
        create_dir,
        open,
        write,
        flush,
        sync,
        close,
        rename,
        sync_dir
    };
    // The steps of writing a world file, in the order a save takes them.
    static constexpr Step write_steps[] = {Step::create_dir, Step::open,    Step::write,
                                           Step::flush,      Step::sync,    Step::close,
                                           Step::rename,     Step::sync_dir};
    static const char* name(Step step);
    // The reason a made failure gives, "injected <step> failure".
    static std::string reason(Step step);

    // From now on `step` fails for paths holding `match` (every path when empty): on the
    // `nth` such call from now (1 is the first), or on every one with nth 0.
    void fail(Step step, int nth = 0, const std::string& match = "");
    // No step fails from now on.
    void heal() { fail(Step::none); }
    // Since it was last told to fail: how many calls of the step on matching paths it has seen,
    // and how many of them it made fail.
    int calls() const { return seen_; }
    int failures() const { return failures_; }

    std::optional<std::string> read_file(const Path& path, std::size_t max_bytes,
                                         std::string& error) override;
    std::unique_ptr<FileReader> open_reader(const Path& path, std::size_t max_bytes,
                                            std::string& error) override;
    std::optional<std::vector<std::string>> list_dir(const Path& dir, std::string& error) override;
    std::optional<std::vector<Entry>> list_entries(const Path& dir, std::string& error) override;
    bool create_dir(const Path& dir, std::string& error) override;
    std::FILE* open(const Path& path, std::string& error) override;
    bool write(std::FILE* f, const std::string& data, std::string& error) override;
    bool flush(std::FILE* f, std::string& error) override;
    bool sync(std::FILE* f, std::string& error) override;
    bool close(std::FILE* f, std::string& error) override;
    bool rename(const Path& from, const Path& to, std::string& error) override;
    bool sync_dir(const Path& dir, std::string& error) override;

  private:
    bool fails(Step step, const Path& path, std::string& error);
    Path path_of(std::FILE* f) const;

    Step step_ = Step::none;
    int nth_ = 0;
    std::string match_;
    int seen_ = 0;  // calls of the step on matching paths since it was set
    int failures_ = 0;
    std::map<std::FILE*, Path> open_;  // the files open for writing, and where
};

// Every entry of a folder, sorted.
std::vector<std::string> entries_of(const std::filesystem::path& dir);

// How many line ends a text holds, and its lines without them (the last one even when it has
// none).
int line_count(const std::string& text);
std::vector<std::string> lines_of(const std::string& text);
// `s` written `n` times.
std::string repeat(std::string_view s, int n);
}  // namespace qt_test
