#include "features/session/posix_save_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace game {

namespace {

constexpr mode_t FILE_MODE = 0644;

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool sync_fd(int fd) {
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// close() may report a deferred write error; it must not be retried on EINTR (the descriptor is gone).
bool close_fd(int fd) { return ::close(fd) == 0 || errno == EINTR; }

// Where the copy of a backup is made before it takes the backup's name.
constexpr const char* SIDE_SUFFIX = ".tmp";

bool unlink_if_there(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

// Copies `from` into a new file `to` and syncs it.
bool copy_durably(const std::string& from, const std::string& to) {
    const int in = open_retrying(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close_fd(in);
        return false;
    }
    const int out = open_retrying(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, FILE_MODE);
    if (out < 0) {
        close_fd(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            ok = write_all(out, buffer, static_cast<std::size_t>(n));
        }
    }
    ok = ok && sync_fd(out);
    ok = close_fd(out) && ok;
    close_fd(in);
    return ok;
}

}  // namespace

bool PosixSaveFileSystem::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool PosixSaveFileSystem::create_directories(const std::string& directory) {
    if (directory.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    return std::filesystem::is_directory(directory, ec) && !ec;
}

SaveReadStatus PosixSaveFileSystem::read(const std::string& path, std::size_t max_bytes, std::string& out) {
    out.clear();
    // Not blocking on open, so a pipe or a device at the path is refused rather than waited on.
    const int fd = open_retrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? SaveReadStatus::missing : SaveReadStatus::failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close_fd(fd);
        return SaveReadStatus::failed;
    }
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        close_fd(fd);
        return SaveReadStatus::too_large;
    }
    // The size may change under us; read until end of file but never past the cap.
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            close_fd(fd);
            return SaveReadStatus::failed;
        }
        if (n == 0) break;
        if (data.size() + static_cast<std::size_t>(n) > max_bytes) {
            close_fd(fd);
            return SaveReadStatus::too_large;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    close_fd(fd);
    out = std::move(data);
    return SaveReadStatus::ok;
}

SaveWriteStatus PosixSaveFileSystem::write_durably(const std::string& path, std::string_view bytes) {
    if (!unlink_if_there(path)) return SaveWriteStatus::open_failed;
    const int fd = open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, FILE_MODE);
    if (fd < 0) return SaveWriteStatus::open_failed;
    bool ok = write_all(fd, bytes.data(), bytes.size());
    ok = ok && sync_fd(fd);
    ok = close_fd(fd) && ok;
    return ok ? SaveWriteStatus::ok : SaveWriteStatus::io_failed;
}

bool PosixSaveFileSystem::copy(const std::string& from, const std::string& to) {
    const std::string side = to + SIDE_SUFFIX;
    if (!unlink_if_there(side)) return false;
    // A link shares the file's bytes, already synced when it was written; where the file system
    // has no links, a copy is made and synced instead.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, side.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        !copy_durably(from, side)) {
        unlink_if_there(side);
        return false;
    }
    if (std::rename(side.c_str(), to.c_str()) != 0) {
        unlink_if_there(side);
        return false;
    }
    return true;
}

bool PosixSaveFileSystem::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool PosixSaveFileSystem::sync_directory(const std::string& directory) {
    const std::string dir = directory.empty() ? std::string(".") : directory;
    const int fd = open_retrying(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = sync_fd(fd);
    close_fd(fd);
    return ok;
}

}  // namespace game
