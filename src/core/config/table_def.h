#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/config/field_def.h"

namespace game {

// One table definition: its name and its fields in schema order (the first is always `id`).
struct TableDef {
    static constexpr std::size_t NO_FIELD = static_cast<std::size_t>(-1);

    std::string_view name;
    std::int64_t schema_version = 1;
    std::span<const FieldDef> fields;

    // Index of the field in schema order, or NO_FIELD.
    std::size_t index_of(std::string_view field_name) const {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].name == field_name) return i;
        }
        return NO_FIELD;
    }
    const FieldDef* field(std::string_view field_name) const {
        const std::size_t i = index_of(field_name);
        return i == NO_FIELD ? nullptr : &fields[i];
    }
};

}  // namespace game
