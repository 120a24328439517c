#pragma once

#include <string>
#include <string_view>

#include "core/config/schema_model.h"

namespace game {

// Writes the C++ record types of a schema: a compact header with one class per table whose
// accessors are one-liners, a source holding the definitions as constant tables, and a tiny
// header carrying the header's own SHA-256.
class TypesWriter {
public:
    static std::string header(const SchemaModel& schema, std::string_view schema_hash);
    static std::string source(const SchemaModel& schema);
    static std::string digest_header(std::string_view header_sha256);
};

}  // namespace game
