#include "core/world_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

WorldLock::WorldLock(WorldLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

WorldLock& WorldLock::operator=(WorldLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool WorldLock::take(const std::filesystem::path& folder, const std::string& name,
                     std::string& error) {
    release();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make its lock folder " + folder.string() + ": " + ec.message();
        return false;
    }
    const auto path = folder / name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        error = "cannot open its lock file " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK ? std::string("it is being played in another copy of the game")
                                   : "cannot lock " + path.string() + ": " + std::strerror(why);
        return false;
    }
    fd_ = fd;
    return true;
}

void WorldLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}
