/*
 * Locates the package and user data folders, and reads, writes and lists files. Package reads go
 * through the instance: the relative path is checked, joined to the root, then handed to the same
 * static reader that takes arbitrary paths. The static functions apply no path check, so
 * confinement to the root holds only for reads and existence tests made through an instance.
 * Failures come back as false or an empty value, with text in the caller's error string or, for
 * instance reads, in the stored last error.
 */
#include "engine/core/package_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <utility>

#ifndef SLIME_SOURCE_ROOT
// When the build does not define the source folder, the fallback root is the working folder.
#define SLIME_SOURCE_ROOT "."
#endif

namespace engine {
namespace {

// An unset variable and one set to nothing look the same to callers.
std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::filesystem::path home_dir() {
    std::string home = env_text("HOME");
    if (!home.empty()) return home;
    // The password entry lives in storage owned by the C library; the return converts it to a
    // path, which copies the text.
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] != '\0') return entry->pw_dir;
    return {};
}

// Wrap a descriptor only after open has succeeded, and do not copy the wrapper, since each copy
// would close the same number.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() { ::close(fd); }
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

PackageFiles::PackageFiles(std::filesystem::path root) : root_(std::move(root)) {}

const std::filesystem::path& PackageFiles::root() const { return root_; }

const std::string& PackageFiles::last_error() const { return last_error_; }

bool PackageFiles::is_valid_path(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // The length 3 is given explicitly because the literal contains a NUL, which would otherwise
    // end the set after the backslash.
    if (path.find_first_of(std::string_view(":\\\0", 3)) != std::string_view::npos) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // A trailing slash is caught here too: for "data/" the last segment starts at 5, the end
        // of the text, and is empty.
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::filesystem::path PackageFiles::resolve(std::string_view path) const {
    // Joining an absolute path would replace the root entirely, which is why validity must be
    // checked first.
    return root_ / std::filesystem::path(std::string(path));
}

bool PackageFiles::exists(std::string_view path) const {
    if (!is_valid_path(path)) return false;
    std::error_code error;
    // The error_code overload makes a failed lookup answer false instead of throwing.
    return std::filesystem::exists(resolve(path), error);
}

bool PackageFiles::read(std::string_view path, std::string& out) {
    last_error_.clear();
    if (!is_valid_path(path)) {
        last_error_ = "Invalid package path \"" + std::string(path) + "\"";
        return false;
    }
    return read_file(resolve(path), out, last_error_);
}

bool PackageFiles::read_file(const std::filesystem::path& path, std::string& out, std::string& error,
                             std::size_t max_bytes) {
    // Not blocking on open, so a pipe or a device at the path is refused rather than waited on.
    int fd;
    // A signal can interrupt open before it finishes, so that one error is retried.
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = "Cannot read " + path.string();
        return false;
    }
    const FileDescriptor file{fd};
    struct stat info {};
    std::string text;
    // The open descriptor is examined, not the path, so the type and size belong to the very file
    // that is read even if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<std::uint64_t>(info.st_size) <= max_bytes;
    if (ok) text.reserve(static_cast<std::size_t>(info.st_size));
    // The file may grow while it is read: never past the cap.
    char buffer[1 << 16];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // An interrupted read keeps ok true and tries again; any other error ends the loop as
            // a failure.
            ok = errno == EINTR;
            continue;
        }
        if (got == 0) break;
        ok = text.size() + static_cast<std::size_t>(got) <= max_bytes;
        if (ok) text.append(buffer, static_cast<std::size_t>(got));
    }
    if (!ok) {
        error = "Cannot read " + path.string();
        return false;
    }
    // The caller's text is replaced only here, after every check, which keeps it untouched on
    // failure.
    out = std::move(text);
    return true;
}

std::string PackageFiles::read_file_or_empty(const std::filesystem::path& path) {
    std::string text, error;
    read_file(path, text, error);
    return text;
}

bool PackageFiles::write_file(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    std::error_code folder_error;
    // A failure to create the folders is not reported by itself; the open that follows then fails
    // and sets the error.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), folder_error);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show up only now. release() keeps the
    // deleter from closing twice, and fclose stands first in the condition so it runs even after a
    // short write.
    if (file) ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) error = "Cannot write " + path.string();
    return ok;
}

bool PackageFiles::list_files(const std::filesystem::path& folder, std::string_view extension,
                              std::vector<std::filesystem::path>& out, std::string& error) {
    std::error_code code;
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        // The extension includes its dot and is compared with case, so ".json" does not match
        // "A.JSON".
        if (entry.is_regular_file() && entry.path().extension() == extension) found.push_back(entry.path());
    }
    if (code) {
        error = "cannot list " + folder.string() + ": " + code.message();
        return false;
    }
    // Directory order is unspecified; sorting gives the same list for the same set of files.
    std::sort(found.begin(), found.end());
    out = std::move(found);
    return true;
}

std::filesystem::path PackageFiles::default_root() {
    const std::string configured = env_text("SLIME_RAID_PACKAGE");
    // The configured folder is taken as it stands, without looking for a manifest in it.
    if (!configured.empty()) return configured;
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path folder = executable.parent_path();
        if (std::filesystem::is_regular_file(folder / "data" / "generated" / "manifest.json", error))
            return folder;
    }
    return SLIME_SOURCE_ROOT;
}

std::filesystem::path PackageFiles::user_data_dir() {
    std::filesystem::path base;
    const std::string xdg = env_text("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and would follow the working folder around.
    if (!xdg.empty() && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const std::filesystem::path home = home_dir();
        if (home.empty()) return {};
        base = home / ".local" / "share";
    }
    std::filesystem::path folder = base / "slime_raid";
    std::error_code error;
    // The path is returned whether or not the folder could be created.
    std::filesystem::create_directories(folder, error);
    return folder;
}

}  // namespace engine
