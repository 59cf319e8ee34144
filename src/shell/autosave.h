// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "core/item_counts.h"
#include "core/tile_grid.h"
#include "core/world_store.h"

// One save of the world being played, written on a thread of its own from a copy of its grid and
// inventory, so that the frame loop never waits for the disk.
//
// The handoff: start() copies the world, in the frame loop, into buffers that only the worker
// reads while the save runs, then starts the worker. While it runs the store is the worker's
// alone: the frame loop calls into the store again only after it has taken the result
// (finished() or wait()), which joins the worker, so whatever the save did (the files, the
// store's last_error and its lock) is seen by the frame loop from then on. The buffers are kept,
// so the copy for the next save reuses their storage.
class BackgroundSave {
  public:
    BackgroundSave() = default;
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;
    // A save still running is waited for (the worker is joined before the copy goes).
    ~BackgroundSave() = default;

    // Copies `grid`, `items` and `info` and starts writing them as world `name` of `store`
    // (which must outlive the save) on the worker. No save may be running.
    void start(WorldStore& store, const std::string& name, const TileGrid& grid,
               const ItemCounts& items, const std::optional<WorldInfo>& info = WorldInfo{});
    // Makes the copy's buffer as large as `grid` now (copying it), so that the frame that starts
    // a save only copies cells: no allocation, no first touch of fresh memory (27 ms for the
    // largest grid). No save may be running.
    void prepare(const TileGrid& grid) { grid.copy_block_into(grid_, grid.cols(), grid.rows()); }
    // Whether a save was started whose result has not been taken yet.
    bool running() const { return worker_.joinable(); }
    // Takes the result of a save that has finished: whether it saved. None while it still runs,
    // or when none was started.
    std::optional<bool> finished();
    // Waits for the save that runs and takes its result; none when none was started.
    std::optional<bool> wait();

  private:
    TileGrid grid_;
    ItemCounts items_;
    std::optional<WorldInfo> info_;
    std::string name_;
    bool saved_ = false;             // written by the worker before it sets done_
    std::atomic<bool> done_{false};  // the worker has finished
    std::jthread worker_;            // last, so it is joined before the buffers go
};
