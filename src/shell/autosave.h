// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "base/settings.h"
#include "core/item_counts.h"
#include "core/tile_grid.h"
#include "core/world_store.h"

// The save worker: a thread of its own that writes what the frame loop hands it, so that the
// frame loop never waits for the disk. It writes one save of the world being played at a time,
// from a copy of its grid and inventory, and the settings file's jobs (writes, a read for
// another copy's changes, a replacement), in the order they were asked; a write of the settings
// asked while another waits takes its place, so the file gets the last change and no write is
// made for a change already past.
//
// The handoff: start() copies the world, in the frame loop, into buffers that only the worker
// reads while the save runs, then hands it the save. While it runs the store is the worker's
// alone: the frame loop calls into the store again only after it has taken the result
// (finished() or wait()), so whatever the save did (the files, the store's last_error and its
// lock) is seen by the frame loop from then on. The buffers are kept, so the copy for the next
// save reuses their storage. The settings file is the worker's from the first job on. A throw
// in a job is caught and told as a failed save. The thread starts at the first job.
class BackgroundSave {
  public:
    BackgroundSave() = default;
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;
    // The jobs asked are done first (the worker is joined before the copy goes).
    ~BackgroundSave() = default;

    // Copies `grid`, `items` and `info` and hands the worker a save of them as world `name` of
    // `store` (which must outlive the save). No save may be running.
    void start(WorldStore& store, const std::string& name, const TileGrid& grid,
               const ItemCounts& items, const std::optional<WorldInfo>& info = WorldInfo{});
    // Makes the copy's buffer as large as `grid` now (copying it), so that the frame that starts
    // a save only copies cells: no allocation, no first touch of fresh memory (27 ms for the
    // largest grid). No save may be running.
    void prepare(const TileGrid& grid) { grid.copy_block_into(grid_, grid.cols(), grid.rows()); }
    // Whether a save was started whose result has not been taken yet.
    bool running() const;
    // Takes the result of a save that has finished: whether it saved. None while it still runs,
    // or when none was started.
    std::optional<bool> finished();
    // Waits for the save that runs and takes its result; none when none was started.
    std::optional<bool> wait();

    // The settings file's jobs, on `file` (which must outlive the worker). `tag` comes back with
    // what the job did.
    // Writes what `changed` changed from `base` (SettingsFile::save). After a write that
    // failed, the next one is made from that one's base, so its change is tried again.
    void write_settings(SettingsFile& file, const Settings& changed, const Settings& base,
                        int tag = 0);
    // Reads the file again (SettingsFile::read_again).
    void read_settings_again(SettingsFile& file, int tag = 0);
    // Replaces a file that could not be read (SettingsFile::replace).
    void replace_settings(SettingsFile& file, const Settings& changed, int tag = 0);
    // What a settings job did.
    struct SettingsDone {
        enum class Job { write, read, replace };
        Job job = Job::write;
        int tag = 0;
        bool ok = false;
        std::string failure;  // the line of a failed write or replacement
        std::string refusal;  // why the file could not be read, if it could not
        std::optional<SettingsFile::ReadAgain> read;   // of a read: the file's settings
        std::optional<std::filesystem::path> kept_as;  // of a replacement: the old file
    };
    // The settings jobs done since the last call, in the order they were done.
    std::vector<SettingsDone> take_settings_done();
    // Waits until every settings job asked is done.
    void finish_settings();

  private:
    struct SettingsJob {
        SettingsDone::Job job;
        SettingsFile* file;
        Settings changed, base;
        int tag;
    };
    void ask(SettingsJob job);
    void run(std::stop_token stop);
    SettingsDone settings_job(const SettingsJob& job);

    TileGrid grid_;
    ItemCounts items_;
    std::optional<WorldInfo> info_;
    std::string name_;
    WorldStore* store_ = nullptr;

    mutable std::mutex mutex_;
    std::condition_variable_any work_;  // a job asked
    std::condition_variable done_;      // a job done
    enum class World { none, asked, saving, saved };
    World world_ = World::none;
    bool saved_ = false;
    std::deque<SettingsJob> settings_jobs_;
    bool settings_running_ = false;
    std::vector<SettingsDone> settings_done_;
    std::optional<Settings> failed_base_;  // the base of the last settings write that failed
    std::jthread worker_;                  // last, so it is joined before the rest goes
};
