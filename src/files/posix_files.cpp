// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/posix_files.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <typeinfo>

namespace {
std::string os_error() {
    return std::strerror(errno);
}
}  // namespace

namespace {
// Opens a file to be read without blocking, and only when it is a regular file of at most
// `max_bytes`: a named pipe or a device standing where a world file should be would otherwise
// hang the game or never end. The descriptor, or -1 with the reason in `error`.
int open_regular(const std::filesystem::path& path, std::size_t max_bytes, std::string& error,
                 std::size_t* size = nullptr) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = os_error();
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        ::close(fd);
        return -1;
    }
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
        error = "larger than " + std::to_string(max_bytes) + " bytes";
        ::close(fd);
        return -1;
    }
    if (size) *size = static_cast<std::size_t>(st.st_size);
    return fd;
}

// A regular file read as it goes, never past its bound (a file that grows while it is read is
// refused when it passes it).
class PosixReader final : public FileReader {
  public:
    PosixReader(int fd, std::size_t max_bytes, std::size_t size)
        : fd_(fd), max_bytes_(max_bytes), size_(size) {}
    ~PosixReader() override { ::close(fd_); }
    PosixReader(const PosixReader&) = delete;
    PosixReader& operator=(const PosixReader&) = delete;

    std::optional<std::size_t> read(char* buffer, std::size_t capacity,
                                    std::string& error) override {
        while (true) {
            const ssize_t n = ::read(fd_, buffer, capacity);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = os_error();
                return std::nullopt;
            }
            read_ += static_cast<std::size_t>(n);
            if (read_ > max_bytes_) {
                error = "larger than " + std::to_string(max_bytes_) + " bytes";
                return std::nullopt;
            }
            return static_cast<std::size_t>(n);
        }
    }
    bool rewind(std::string& error) override {
        if (::lseek(fd_, 0, SEEK_SET) != 0) {
            error = os_error();
            return false;
        }
        read_ = 0;
        return true;
    }
    std::size_t size_hint() const override { return size_; }

  private:
    int fd_;
    std::size_t max_bytes_;
    std::size_t size_;
    std::size_t read_ = 0;
};
}  // namespace

std::optional<std::string> PosixFiles::read_file(const Path& path, std::size_t max_bytes,
                                                 std::string& error) {
    std::size_t size = 0;
    const int fd = open_regular(path, max_bytes, error, &size);
    if (fd < 0) return std::nullopt;
    PosixReader reader(fd, max_bytes, size);
    std::string data;
    data.reserve(size);
    char buf[1 << 16];
    while (true) {
        const auto n = reader.read(buf, sizeof buf, error);
        if (!n) return std::nullopt;
        if (*n == 0) return data;
        data.append(buf, *n);
    }
}

std::unique_ptr<FileReader> PosixFiles::open_reader(const Path& path, std::size_t max_bytes,
                                                    std::string& error) {
    std::size_t size = 0;
    const int fd = open_regular(path, max_bytes, error, &size);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixReader>(fd, max_bytes, size);
}

std::optional<std::int64_t> PosixFiles::modified_time(const Path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtime);
}

bool PosixFiles::concurrent() const {
    return typeid(*this) == typeid(PosixFiles);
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

std::optional<std::vector<FileOps::Entry>> PosixFiles::list_entries(const Path& dir,
                                                                    std::string& error) {
    std::vector<Entry> entries;
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) return entries;
    std::filesystem::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // The type the listing gave (no call of its own where the file system gives one).
        std::error_code type_ec;
        const bool link = it->is_symlink(type_ec) || type_ec;
        entries.push_back({it->path().filename().string(), link});
    }
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    return entries;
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

bool PosixFiles::remove_gone(const Path& path) {
    // Removed, or not there: one call, no second look.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR && errno != EPERM) return false;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return !ec || ec == std::errc::no_such_file_or_directory;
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

namespace {
// flock on the file at `path` (made when missing) as `how` (LOCK_EX or LOCK_SH), without
// waiting. Once it is held, the file must still be the one at `path`: a holder that removed it
// and let go leaves this lock on a file of no name, so the file at `path` is opened again.
int take_flock(const std::filesystem::path& path, int how, bool& busy, std::string& error) {
    busy = false;
    for (int tries = 0; tries < 100; ++tries) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        // A folder (or a link to one) is locked as it is: the settings file's, which has no
        // file of its own for the lock, and is not replaced under its holder.
        bool folder = false;
        if (fd < 0 && (errno == EISDIR || errno == ELOOP)) {
            const int saved = errno;
            fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            folder = fd >= 0;
            if (!folder) errno = saved;
        }
        if (fd < 0) {
            error = os_error();
            return -1;
        }
        if (::flock(fd, how | LOCK_NB) != 0) {
            busy = errno == EWOULDBLOCK;
            error = os_error();
            ::close(fd);
            return -1;
        }
        if (folder) return fd;
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    error = "its lock file keeps being replaced";
    return -1;
}
}  // namespace

int PosixFiles::lock(const Path& path, bool& busy, std::string& error) {
    return take_flock(path, LOCK_EX, busy, error);
}

int PosixFiles::lock_shared(const Path& path, bool& busy, std::string& error) {
    return take_flock(path, LOCK_SH, busy, error);
}

void PosixFiles::unlock(int handle) {
    ::close(handle);
}

namespace {
// GIO's own local file, whatever virtual file system GIO would choose (no daemon is asked).
GFile* local_file(const std::filesystem::path& path) {
    return g_vfs_get_file_for_path(g_vfs_get_local(), path.c_str());
}
}  // namespace

FileOps::Trash PosixFiles::trash(const Path& path, std::string& error) {
    GFile* file = local_file(path);
    GError* why = nullptr;
    const bool moved = g_file_trash(file, nullptr, &why);
    g_object_unref(file);
    if (moved) return Trash::moved;
    const bool none = g_error_matches(why, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED);
    error = why && why->message ? why->message : "cannot move it to the trash";
    if (why) g_error_free(why);
    return none ? Trash::no_trash : Trash::failed;
}

bool PosixFiles::has_trash(const Path& path) {
    GFile* file = local_file(path);
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH,
                                        G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
    g_object_unref(file);
    if (!info) return false;
    const bool can = g_file_info_get_attribute_boolean(info, G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH);
    g_object_unref(info);
    return can;
}

std::string PosixFiles::folder_identity(const Path& dir) {
    struct stat st {};
    if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    char id[40];
    std::snprintf(id, sizeof id, "%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return id;
}
