#include "core/file_ops.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <system_error>

namespace {
std::string os_error() {
    return std::strerror(errno);
}

// "what path: reason", built by appending (GCC 12 warns falsely on chains of string +).
std::string failure(std::string_view what, const std::filesystem::path& path,
                    std::string_view reason) {
    std::string s(what);
    s += ' ';
    s += path.string();
    s += ": ";
    s += reason;
    return s;
}
}  // namespace

std::optional<std::string> FileOps::read_file(const Path& path, std::size_t max_bytes,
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

bool FileOps::exists(const Path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::optional<std::vector<std::string>> FileOps::list_dir(const Path& dir, std::string& error) {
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

bool FileOps::create_dir(const Path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) error = ec.message();
    return !ec;
}

std::FILE* FileOps::open(const Path& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) error = os_error();
    return f;
}

bool FileOps::write(std::FILE* f, const std::string& data, std::string& error) {
    if (std::fwrite(data.data(), 1, data.size(), f) == data.size()) return true;
    error = os_error();
    return false;
}

bool FileOps::flush(std::FILE* f, std::string& error) {
    if (std::fflush(f) == 0) return true;
    error = os_error();
    return false;
}

bool FileOps::sync(std::FILE* f, std::string& error) {
    if (::fsync(fileno(f)) == 0) return true;
    error = os_error();
    return false;
}

bool FileOps::close(std::FILE* f, std::string& error) {
    if (std::fclose(f) == 0) return true;
    error = os_error();
    return false;
}

bool FileOps::rename(const Path& from, const Path& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = os_error();
    return false;
}

bool FileOps::sync_dir(const Path& dir, std::string& error) {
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

void FileOps::remove(const Path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

bool FileOps::keep_mode(std::FILE* f, const Path& like, std::string& error) {
    struct stat st {};
    if (::stat(like.c_str(), &st) != 0) return true;  // a new file keeps 0666 less the umask
    if (::fchmod(fileno(f), st.st_mode & 07777) == 0) return true;
    error = os_error();
    return false;
}

FileOps::Path FileOps::resolve_link(const Path& path) {
    return link_target(path);
}

int FileOps::lock(const Path& path, bool& busy, std::string& error) {
    busy = false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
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

void FileOps::unlock(int handle) {
    ::close(handle);
}

std::string staged_name(const std::string& name) {
    // Where the name would pass the longest file name a folder takes, a hash of the name stands
    // for it, so that any file that can exist can also be replaced.
    std::string tmp_name = "." + name + ".tmp";
    if (tmp_name.size() > NAME_MAX) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(name));
        tmp_name = ".save-" + std::string(hash) + ".tmp";
    }
    return tmp_name;
}

bool is_staged_name(std::string_view entry) {
    if (entry.size() > 10 && entry.front() == '.' && entry.ends_with(".json.tmp")) return true;
    constexpr std::string_view head = ".save-", tail = ".tmp";
    if (entry.size() != head.size() + 16 + tail.size() || !entry.starts_with(head) ||
        !entry.ends_with(tail))
        return false;
    const auto hash = entry.substr(head.size(), 16);
    return hash.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::filesystem::path link_target(const std::filesystem::path& path) {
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

std::string stage_file(FileOps& ops, const std::filesystem::path& path, const std::string& data,
                       StagedFile& out) {
    // The temporary file is named after the file it replaces and stands in the same folder, so
    // the rename that puts it in place replaces the file in one step.
    const std::filesystem::path target = ops.resolve_link(path);
    out = {target, target.parent_path() / staged_name(target.filename().string())};
    std::string error;
    std::FILE* f = ops.open(out.temp, error);
    if (!f) return failure("cannot create", out.temp, error);
    if (!ops.keep_mode(f, out.path, error) || !ops.write(f, data, error) || !ops.flush(f, error) ||
        !ops.sync(f, error)) {
        std::string ignored;
        ops.close(f, ignored);
        ops.remove(out.temp);
        return failure("cannot write", out.temp, error);
    }
    if (!ops.close(f, error)) {
        ops.remove(out.temp);
        return failure("cannot write", out.temp, error);
    }
    return {};
}

std::string put_in_place(FileOps& ops, const StagedFile& staged) {
    std::string error;
    if (ops.rename(staged.temp, staged.path, error)) return {};
    ops.remove(staged.temp);
    return failure("cannot replace", staged.path, error);
}

std::string sync_folder(FileOps& ops, const std::filesystem::path& dir) {
    std::string error;
    if (ops.sync_dir(dir, error)) return {};
    return failure("cannot sync folder", dir, error);
}
