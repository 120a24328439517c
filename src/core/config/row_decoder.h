#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/config/table_def.h"

namespace game {

// The decoding rules of one row against its table definition, shared by the game's generated
// types and by packgen so both accept exactly the same rows.
class RowDecoder {
public:
    // Largest whole number an "int" field admits: beyond it a double no longer holds every
    // integer, and converting it to 64 bits could overflow.
    static constexpr double MAX_WHOLE = 9007199254740991.0;

    // The value test of one value against one field.
    static bool value_passes(const FieldDef& field, const nlohmann::json& value);
    // A row object with exactly the table's keys, each passing its value test. On success
    // `values` holds copies of the row's values in schema order.
    static bool decode(const TableDef& table, const nlohmann::json& row, std::vector<nlohmann::json>& values);
};

}  // namespace game
