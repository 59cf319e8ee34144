// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/posix_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {
std::string os_error() {
    return std::strerror(errno);
}
}  // namespace

std::optional<std::string> PosixFiles::read_file(const Path& path, std::size_t max_bytes,
                                                 std::string& error) {
    // Opened without blocking and read only when it is a regular file: a named pipe or a device
    // standing where a world file should be would otherwise hang the game or never end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = os_error();
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        error = os_error();
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (data.size() + n > max_bytes) {
            std::fclose(f);
            error = "larger than " + std::to_string(max_bytes) + " bytes";
            return std::nullopt;
        }
        data.append(buf, n);
    }
    const bool failed = std::ferror(f);
    const int saved = errno;
    std::fclose(f);
    if (failed) {
        error = std::strerror(saved);
        return std::nullopt;
    }
    return data;
}

long PosixFiles::process_id() {
    return static_cast<long>(getpid());
}

bool PosixFiles::process_running(long pid) {
    // A process of another user runs too (EPERM); only "no such process" means none.
    if (pid <= 0 || pid != static_cast<pid_t>(pid)) return false;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

bool PosixFiles::exists(const Path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::optional<std::vector<std::string>> PosixFiles::list_dir(const Path& dir, std::string& error) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) return names;
    std::filesystem::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    return names;
}

bool PosixFiles::create_dir(const Path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) error = ec.message();
    return !ec;
}

std::FILE* PosixFiles::open(const Path& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) error = os_error();
    return f;
}

bool PosixFiles::write(std::FILE* f, const std::string& data, std::string& error) {
    if (std::fwrite(data.data(), 1, data.size(), f) == data.size()) return true;
    error = os_error();
    return false;
}

bool PosixFiles::flush(std::FILE* f, std::string& error) {
    if (std::fflush(f) == 0) return true;
    error = os_error();
    return false;
}

bool PosixFiles::sync(std::FILE* f, std::string& error) {
    if (::fsync(fileno(f)) == 0) return true;
    error = os_error();
    return false;
}

bool PosixFiles::close(std::FILE* f, std::string& error) {
    if (std::fclose(f) == 0) return true;
    error = os_error();
    return false;
}

bool PosixFiles::rename(const Path& from, const Path& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = os_error();
    return false;
}

bool PosixFiles::sync_dir(const Path& dir, std::string& error) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = os_error();
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok) error = os_error();
    ::close(fd);
    return ok;
}

void PosixFiles::remove(const Path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

bool PosixFiles::keep_mode(std::FILE* f, const Path& like, std::string& error) {
    struct stat st {};
    if (::stat(like.c_str(), &st) != 0) return true;  // a new file keeps 0666 less the umask
    if (::fchmod(fileno(f), st.st_mode & 07777) == 0) return true;
    error = os_error();
    return false;
}

PosixFiles::Path PosixFiles::resolve_link(const Path& path) {
    namespace fs = std::filesystem;
    fs::path at = path;
    // As many links as the system itself follows; a longer chain (or a loop) stops at a link.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
        const fs::path to = fs::read_symlink(at, ec);
        if (ec) return at;
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return at;
}

int PosixFiles::lock(const Path& path, bool& busy, std::string& error) {
    busy = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    // A folder is locked as it is (the settings file's: no file of its own for the lock).
    if (fd < 0 && errno == EISDIR) fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = os_error();
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        busy = errno == EWOULDBLOCK;
        error = os_error();
        ::close(fd);
        return -1;
    }
    return fd;
}

void PosixFiles::unlock(int handle) {
    ::close(handle);
}

std::string PosixFiles::folder_identity(const Path& dir) {
    struct stat st {};
    if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    char id[40];
    std::snprintf(id, sizeof id, "%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return id;
}
