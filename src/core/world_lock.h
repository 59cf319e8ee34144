#pragma once

#include <filesystem>
#include <string>

// A hold on one world that only one copy of the game can have at a time: an exclusive flock on
// a lock file of the world's own in a folder beside the worlds. The kernel lets go of it when
// the process ends in any way, a SIGKILL included, so a killed copy leaves nothing locked. The
// lock files themselves stay; they are empty and hold no world.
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
    bool take(const std::filesystem::path& folder, const std::string& name, std::string& error);
    void release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};
