/*
 * Simulates a disk in memory with two views, the running one and the one that survives a power
 * loss. Names map to indexes into a shared inode list, and the syncing calls carry contents and
 * names from the first view to the second. Each fallible operation first passes through _step,
 * which counts it and decides whether it fails. Inodes are never removed, so an index stays valid
 * for good.
 */
#include "features/session/memory_save_file_system.h"

#include <algorithm>

namespace game {

namespace {

// "saves/a" gives "saves", "/a" gives "/", and a bare "a" gives the empty path.
std::string parent_of(const std::string& path) {
    const auto pos = path.rfind('/');
    if (pos == std::string::npos) return "";
    if (pos == 0) return "/";
    return path.substr(0, pos);
}

std::string torn(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

}  // namespace

// Both roots exist from the start, so walks up through parent_of come to an end.
MemorySaveFileSystem::MemorySaveFileSystem() { directories_ = {"", "/"}; }

bool MemorySaveFileSystem::_step(SaveFsStep step) {
    ++steps_;
    // The count is raised first: crash_after(2) at step 5 sets 7, so steps 6 and 7 may pass and
    // everything from 8 on fails.
    if (crash_at_ >= 0 && steps_ > crash_at_) return false;
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (it->first != step) continue;
        // Returning at once leaves later entries uncounted for this call, so two entries of 1 fail
        // two calls in a row.
        if (--it->second == 0) {
            failures_.erase(it);
            return false;
        }
    }
    return true;
}

bool MemorySaveFileSystem::_directory_exists(const std::string& path) const {
    return directories_.count(path) > 0;
}

bool MemorySaveFileSystem::exists(const std::string& path) {
    return names_.count(path) > 0 || _directory_exists(path);
}

// Directories get no durable copy of their own; power_loss leaves them in place.
bool MemorySaveFileSystem::create_directories(const std::string& directory) {
    if (!_step(SaveFsStep::create_directories)) return false;
    for (std::string dir = directory; !dir.empty() && !_directory_exists(dir); dir = parent_of(dir)) {
        if (names_.count(dir) > 0) return false;  // a file stands in the way
        directories_.insert(dir);
    }
    return true;
}

SaveReadStatus MemorySaveFileSystem::read(const std::string& path, std::size_t max_bytes, std::string& out) {
    out.clear();
    if (!_step(SaveFsStep::read)) return SaveReadStatus::failed;
    const auto it = names_.find(path);
    // A directory at the path is a failure, not a missing file.
    if (it == names_.end()) return _directory_exists(path) ? SaveReadStatus::failed : SaveReadStatus::missing;
    const std::string& data = inodes_[it->second].data;
    if (data.size() > max_bytes) return SaveReadStatus::too_large;
    out = data;
    return SaveReadStatus::ok;
}

SaveWriteStatus MemorySaveFileSystem::write_durably(const std::string& path, std::string_view bytes) {
    if (!_step(SaveFsStep::open)) return SaveWriteStatus::open_failed;
    if (!_directory_exists(parent_of(path)) || _directory_exists(path)) return SaveWriteStatus::open_failed;
    // A new file under the name; whatever the name held before is only unlinked.
    inodes_.push_back(Inode{});
    // Other names made by copy keep the old inode and so the old contents.
    names_[path] = inodes_.size() - 1;
    Inode& inode = inodes_.back();
    inode.dirty = true;
    if (!_step(SaveFsStep::write)) {
        // The name now leads to half the bytes, still dirty, so a power loss can halve them again.
        inode.data = torn(std::string(bytes));
        return SaveWriteStatus::io_failed;
    }
    inode.data.assign(bytes);
    // A failed sync leaves all bytes readable but dirty: 8 written bytes come back as 4 after a
    // power loss.
    if (!_step(SaveFsStep::sync)) return SaveWriteStatus::io_failed;
    inode.durable = inode.data;
    inode.dirty = false;
    return SaveWriteStatus::ok;
}

bool MemorySaveFileSystem::copy(const std::string& from, const std::string& to) {
    // A link made under a side name and renamed over `to`: one step, which a failure leaves undone.
    if (!_step(SaveFsStep::copy)) return false;
    const auto src = names_.find(from);
    if (src == names_.end() || !_directory_exists(parent_of(to)) || _directory_exists(to)) return false;
    names_[to] = src->second;
    return true;
}

bool MemorySaveFileSystem::rename(const std::string& from, const std::string& to) {
    if (!_step(SaveFsStep::rename)) return false;
    const auto src = names_.find(from);
    if (src == names_.end() || !_directory_exists(parent_of(to)) || _directory_exists(to)) return false;
    // Taken before the erase, which invalidates src.
    const std::size_t inode = src->second;
    names_.erase(src);
    names_[to] = inode;
    return true;
}

// Handles direct children only. Names gone from the running view are dropped, then current ones
// are recorded; until this runs, a power loss brings a renamed file back under its old name.
bool MemorySaveFileSystem::sync_directory(const std::string& directory) {
    if (!_step(SaveFsStep::sync_directory)) return false;
    if (!_directory_exists(directory)) return false;
    for (auto it = durable_names_.begin(); it != durable_names_.end();) {
        if (parent_of(it->first) == directory && names_.count(it->first) == 0) {
            it = durable_names_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [name, inode] : names_) {
        if (parent_of(name) == directory) durable_names_[name] = inode;
    }
    return true;
}

void MemorySaveFileSystem::fail_step(SaveFsStep step, int occurrence) {
    // A count below 1 would never reach zero in _step, so it is ignored.
    if (occurrence >= 1) failures_.emplace_back(step, occurrence);
}

void MemorySaveFileSystem::crash_after(int steps) { crash_at_ = steps_ + std::max(0, steps); }

void MemorySaveFileSystem::clear_failures() {
    failures_.clear();
    crash_at_ = -1;
}

// Dirty contents are torn into durable before data is overwritten from it. Armed failures stay
// armed, so clear_failures is needed before work can go on after a simulated crash.
void MemorySaveFileSystem::power_loss() {
    names_ = durable_names_;
    for (Inode& inode : inodes_) {
        if (inode.dirty) inode.durable = torn(inode.data);
        inode.data = inode.durable;
        inode.dirty = false;
    }
}

void MemorySaveFileSystem::put(const std::string& path, const std::string& bytes) {
    for (std::string dir = parent_of(path); !dir.empty() && !_directory_exists(dir); dir = parent_of(dir)) {
        directories_.insert(dir);
    }
    inodes_.push_back(Inode{});
    names_[path] = inodes_.size() - 1;
    Inode& inode = inodes_.back();
    inode.data = bytes;
    inode.durable = bytes;
    inode.dirty = false;
    durable_names_[path] = names_[path];
}

std::optional<std::string> MemorySaveFileSystem::contents(const std::string& path) const {
    const auto it = names_.find(path);
    if (it == names_.end()) return std::nullopt;
    return inodes_[it->second].data;
}

// The inode itself stays, as other names may still point at it.
void MemorySaveFileSystem::erase(const std::string& path) {
    names_.erase(path);
    durable_names_.erase(path);
}

}  // namespace game
