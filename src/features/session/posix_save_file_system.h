#pragma once

#include "features/session/save_file_system.h"

namespace game {

// The real file system, through POSIX calls so that every write can be fsynced.
class PosixSaveFileSystem : public SaveFileSystem {
public:
    bool exists(const std::string& path) override;
    bool create_directories(const std::string& directory) override;
    SaveReadStatus read(const std::string& path, std::size_t max_bytes, std::string& out) override;
    SaveWriteStatus write_durably(const std::string& path, std::string_view bytes) override;
    bool copy(const std::string& from, const std::string& to) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool sync_directory(const std::string& directory) override;
};

}  // namespace game
