/*
 * Creates a uniquely named folder for a test and deletes it on destruction, with static helpers
 * that read and write whole files as raw bytes.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <gtest/gtest.h>

namespace game::fixture {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "slime_test_XXXXXX").string();
    // mkdtemp fills in the six X characters in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code code;
    // The error_code overload reports failure without throwing, which matters in a destructor.
    std::filesystem::remove_all(path_, code);
}

bool TempDir::write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(stream);
}

std::string TempDir::read_file(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

}  // namespace game::fixture
