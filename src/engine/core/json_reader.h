#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;

// Parses JSON text into a Json tree. The whole text is one value: anything after it but white
// space, a NUL byte anywhere, or more than one leading UTF-8 byte-order mark is an error. Every
// number comes back as a double (3 and 3.0 are the same value), duplicate keys and nesting deeper
// than the limit are refused, and a failure names the source and the line where it happened.
// Never throws.
class JsonReader {
public:
    static constexpr int DEFAULT_MAX_DEPTH = 256;

    explicit JsonReader(int max_depth = DEFAULT_MAX_DEPTH);

    // On failure returns false, leaves `out` untouched and sets last_error() to
    // "<source>:<line> <description>".
    bool parse(std::string_view text, std::string_view source, Json& out);

    const std::string& last_error() const;
    int max_depth() const;

private:
    void _fail(std::string_view text, std::string_view source, std::size_t offset,
               const std::string& description);

    int max_depth_;
    std::string last_error_;
};

}  // namespace engine
