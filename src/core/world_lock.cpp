// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/world_lock.h"

#include <utility>

#include "core/world_save.h"

WorldLock::WorldLock(WorldLock&& other) noexcept
    : ops_(other.ops_), handle_(std::exchange(other.handle_, -1)) {}

WorldLock& WorldLock::operator=(WorldLock&& other) noexcept {
    if (this != &other) {
        release();
        ops_ = other.ops_;
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

bool WorldLock::take(FileOps& ops, const std::filesystem::path& folder, const std::string& name,
                     std::string& error) {
    release();
    std::string why = make_folder(ops, folder);
    if (!why.empty()) {
        error = "cannot make its lock folder " + folder.string() + ": " + why;
        return false;
    }
    bool busy = false;
    const int handle = ops.lock(folder / name, busy, why);
    if (handle < 0) {
        error = busy ? std::string("it is being played in another copy of the game")
                     : "cannot lock " + (folder / name).string() + ": " + why;
        return false;
    }
    ops_ = &ops;
    handle_ = handle;
    return true;
}

void WorldLock::release() {
    if (handle_ < 0) return;
    ops_->unlock(handle_);
    handle_ = -1;
}
