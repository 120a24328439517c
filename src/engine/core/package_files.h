#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The read-only game package: the folder holding data/ and assets/. Every path into it is a
// relative POSIX path confined to the root.
class PackageFiles {
public:
    explicit PackageFiles(std::filesystem::path root);

    const std::filesystem::path& root() const;

    // Not empty, no leading '/', no "..", "." or empty segment (so no "//" and no trailing '/'),
    // no ':', no '\\' and no NUL byte.
    static bool is_valid_path(std::string_view path);

    // root / path; call only on valid paths.
    std::filesystem::path resolve(std::string_view path) const;

    // False for invalid paths.
    bool exists(std::string_view path) const;

    // Reads the whole file. On failure returns false, leaves `out` untouched and sets last_error().
    bool read(std::string_view path, std::string& out);

    const std::string& last_error() const;

    // Far beyond any file of the package; a link to a device or a runaway file stops here.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{64} << 20;

    // Reads a whole regular file at any path, of at most `max_bytes`. Anything else (a folder, a
    // device, a pipe, a longer file) is not read. On failure returns false, leaves `out`
    // untouched and sets `error` to "Cannot read <path>".
    static bool read_file(const std::filesystem::path& path, std::string& out, std::string& error,
                          std::size_t max_bytes = MAX_FILE_BYTES);
    // The whole file at any path, or the empty text when it cannot be read; for the tools
    // comparing what they make with what is committed.
    static std::string read_file_or_empty(const std::filesystem::path& path);
    // Writes a whole file at any path, creating its folders; for the tools that make the
    // package. On failure returns false and sets `error` to "Cannot write <path>".
    static bool write_file(const std::filesystem::path& path, std::string_view bytes, std::string& error);
    // The regular files directly in a folder whose names end in `extension` (".json"), sorted,
    // for the tools that read recipe folders. False with "cannot list <folder>: <reason>".
    static bool list_files(const std::filesystem::path& folder, std::string_view extension,
                           std::vector<std::filesystem::path>& out, std::string& error);

    // SLIME_RAID_PACKAGE when set and not empty, else the executable's folder when it holds
    // data/generated/manifest.json, else the source tree the game was built from.
    static std::filesystem::path default_root();

    // $XDG_DATA_HOME/slime_raid (when absolute), else $HOME/.local/share/slime_raid; created when
    // missing. Empty when no home folder is known at all.
    static std::filesystem::path user_data_dir();

private:
    std::filesystem::path root_;
    std::string last_error_;
};

}  // namespace engine
