// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "base/file_ops.h"

// A hold on one world that only one copy of the game can have at a time: an exclusive lock on
// a lock file of the world's own in a folder beside the worlds. On the disk it is a flock, which
// the kernel lets go of when the process ends in any way, a SIGKILL included, so a killed copy
// leaves nothing locked. The lock files themselves stay; they are empty and hold no world.
class WorldLock {
  public:
    WorldLock() = default;
    ~WorldLock() { release(); }
    WorldLock(WorldLock&& other) noexcept;
    WorldLock& operator=(WorldLock&& other) noexcept;
    WorldLock(const WorldLock&) = delete;
    WorldLock& operator=(const WorldLock&) = delete;

    // Takes the lock named `name` in `folder` (made when missing) without waiting. False, with
    // the reason in `error`, when another holder has it or the lock file cannot be opened.
    bool take(FileOps& ops, const std::filesystem::path& folder, const std::string& name,
              std::string& error);
    void release();
    bool held() const { return handle_ >= 0; }

  private:
    FileOps* ops_ = nullptr;
    int handle_ = -1;
};
