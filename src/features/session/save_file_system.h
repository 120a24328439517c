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
    // Reads the whole of a regular file; anything else (a folder, a pipe, a device) fails unread,
    // and a file longer than `max_bytes` is refused.
    virtual SaveReadStatus read(const std::string& path, std::size_t max_bytes, std::string& out) = 0;
    // Makes a new file at the path (a file already there is unlinked first, never written into, so
    // no other name of it changes), writes all bytes, flushes them to stable storage and closes it.
    virtual SaveWriteStatus write_durably(const std::string& path, std::string_view bytes) = 0;
    // Replaces `to` in one step by a file holding what `from` holds, so that `to` is never seen
    // half written: a hard link of `from`, or a synced copy, made under a side name and renamed
    // over `to`. Durable once the directory is synced. On failure `to` is as it was.
    virtual bool copy(const std::string& from, const std::string& to) = 0;
    // Atomically replaces `to` by `from`.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    // Makes the directory's entries (creations, renames) durable.
    virtual bool sync_directory(const std::string& directory) = 0;
};

}  // namespace game
