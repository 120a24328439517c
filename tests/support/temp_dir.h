#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace game::fixture {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

    // Writes a file (creating its folders); false when it cannot be written.
    static bool write_file(const std::filesystem::path& path, std::string_view bytes);
    // The whole file, or the empty text when it cannot be read.
    static std::string read_file(const std::filesystem::path& path);

private:
    std::filesystem::path path_;
};

}  // namespace game::fixture
