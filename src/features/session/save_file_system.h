#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

enum class SaveReadStatus { ok, missing, too_large, failed };
// `open_failed`: the file could not be created or truncated, so nothing was written. `io_failed`:
// it was opened but writing, flushing, syncing or closing reported an error; its content is unknown.
enum class SaveWriteStatus { ok, open_failed, io_failed };

// The few file operations the profile store needs, so that tests can fail or interrupt each of
// them. Paths are plain file-system paths (the profile path and its siblings).
class SaveFileSystem {
public:
    virtual ~SaveFileSystem() = default;

    virtual bool exists(const std::string& path) = 0;
    virtual bool create_directories(const std::string& directory) = 0;
    // Reads the whole file; a file longer than `max_bytes` is refused unread.
    virtual SaveReadStatus read(const std::string& path, std::size_t max_bytes, std::string& out) = 0;
    // Creates or truncates the file, writes all bytes, flushes them to stable storage and closes it.
    virtual SaveWriteStatus write_durably(const std::string& path, std::string_view bytes) = 0;
    // Replaces `to` by a durable copy of `from`.
    virtual bool copy(const std::string& from, const std::string& to) = 0;
    // Atomically replaces `to` by `from`.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    // Makes the directory's entries (creations, renames) durable.
    virtual bool sync_directory(const std::string& directory) = 0;
};

}  // namespace game
