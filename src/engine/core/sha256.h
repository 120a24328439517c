#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/json_reader.h"

namespace engine {

// SHA-256 digests written as digest texts: 64 lower-case hexadecimal digits.
class Sha256 {
public:
    // The digest of `bytes`; empty only if the crypto library itself fails.
    static std::string hex(std::string_view bytes);

    // The digest of the file's bytes, read in pieces. False when the file cannot be read.
    static bool file_hex(const std::filesystem::path& path, std::string& out);

    // A text of exactly 64 characters, each one of 0-9 a-f.
    static bool is_digest_text(const Json& value);
    static bool is_digest_string(std::string_view text);
};

}  // namespace engine
