#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace game {

enum class FieldType : std::uint8_t { string_type, int_type, float_type, bool_type };

// One field of a table definition. A plain literal type, so the generated schema is a
// constant table built at compile time; packgen builds the same shape over its own storage.
struct FieldDef {
    std::string_view name{};
    FieldType type = FieldType::string_type;
    bool has_min = false;
    double min = 0.0;
    bool has_max = false;
    double max = 0.0;
    std::span<const std::string_view> enum_values{};  // empty when the field has no enumeration
    std::string_view pattern{};                       // empty when none
    std::string_view ref{};                           // referenced table, empty when none
    std::string_view asset_kind{};                    // "texture" or "scene", empty when none
    bool nullable = false;
    bool unique = false;
};

}  // namespace game
