#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "features/session/save_file_system.h"

namespace game {

// The steps a save can be interrupted at; `write_durably` is three of them (open, write, sync).
enum class SaveFsStep { create_directories, open, write, sync, read, copy, rename, sync_directory };

// An in-memory file system for tests that can fail any single step and simulate a power loss.
// It keeps what a running process sees apart from what stable storage holds: file contents become
// durable when synced, directory entries (new files, renames) when their directory is synced. A
// power loss throws away everything else, and a file written but never synced comes back torn
// (the first half of what was written), the worst a real disk may leave. Names point at files as
// on a real disk: `copy` makes a second name of the same file, and writes always make a new one.
class MemorySaveFileSystem : public SaveFileSystem {
public:
    MemorySaveFileSystem();

    bool exists(const std::string& path) override;
    bool create_directories(const std::string& directory) override;
    SaveReadStatus read(const std::string& path, std::size_t max_bytes, std::string& out) override;
    SaveWriteStatus write_durably(const std::string& path, std::string_view bytes) override;
    bool copy(const std::string& from, const std::string& to) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool sync_directory(const std::string& directory) override;

    // The `occurrence`-th next call of `step` fails (1 = the next one).
    void fail_step(SaveFsStep step, int occurrence = 1);
    // Every step after the next `steps` fails, as if the process had died there.
    void crash_after(int steps);
    void clear_failures();
    // Steps attempted so far, failed ones included.
    int step_count() const { return steps_; }
    void power_loss();

    // Direct access for tests, bypassing failures. `put` makes the file durable at once.
    void put(const std::string& path, const std::string& bytes);
    std::optional<std::string> contents(const std::string& path) const;
    void erase(const std::string& path);

private:
    struct Inode {
        std::string data;
        std::string durable;
        bool dirty = false;
    };

    bool _step(SaveFsStep step);
    bool _directory_exists(const std::string& path) const;

    std::vector<Inode> inodes_;
    std::map<std::string, std::size_t> names_;
    std::map<std::string, std::size_t> durable_names_;
    std::set<std::string> directories_;
    std::vector<std::pair<SaveFsStep, int>> failures_;
    int steps_ = 0;
    int crash_at_ = -1;
};

}  // namespace game
