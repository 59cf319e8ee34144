// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/autosave.h"

void BackgroundSave::start(WorldStore& store, const std::string& name, const TileGrid& grid,
                           const ItemCounts& items, const std::optional<WorldInfo>& info) {
    // The same storage again for a grid of the same size: no allocation, no page faults.
    grid.copy_block_into(grid_, grid.cols(), grid.rows());
    items_ = items;
    info_ = info;
    name_ = name;
    done_.store(false, std::memory_order_relaxed);
    // Starting the thread orders everything written above before the worker's first step.
    worker_ = std::jthread([this, &store] {
        saved_ = store.save_world(name_, grid_, items_, info_);
        done_.store(true, std::memory_order_release);
    });
}

std::optional<bool> BackgroundSave::finished() {
    if (!worker_.joinable() || !done_.load(std::memory_order_acquire)) return std::nullopt;
    worker_.join();  // at once: the worker has nothing left to do
    return saved_;
}

std::optional<bool> BackgroundSave::wait() {
    if (!worker_.joinable()) return std::nullopt;
    worker_.join();
    return saved_;
}
