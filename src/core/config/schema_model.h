#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/config/table_def.h"

namespace game {

// Table definitions read from their JSON sources (content/schema/<table>.json), checked
// strictly, and the canonical form whose SHA-256 is the schema digest. packgen builds its
// model here; the game embeds the same definitions as generated constants.
class SchemaModel {
public:
    static constexpr std::int64_t SCHEMA_VERSION = 1;

    SchemaModel();
    ~SchemaModel();
    SchemaModel(const SchemaModel&) = delete;
    SchemaModel& operator=(const SchemaModel&) = delete;

    // Adds one definition; `source` names it in messages. False + last_error when invalid.
    bool add_table(const nlohmann::json& definition, std::string_view source);
    // Ends the adding: checks names across tables (no repeats, every `ref` names a table,
    // distinct record type names) and orders the tables by name. Call once.
    bool finish();

    // The definitions in ascending order of their names (empty before finish).
    std::span<const TableDef> tables() const { return tables_; }
    const TableDef* find(std::string_view name) const;
    const std::string& last_error() const { return last_error_; }

    static std::string_view type_text(FieldType type);
    // Record type name of a table: cut at underscores, each word capitalised, joined, "Def".
    static std::string type_name(std::string_view table);
    // Tables in the order given, fields in schema order, titles and descriptions left out.
    static nlohmann::json canonical_json(std::span<const TableDef> tables);
    // Compact text of the canonical JSON (keys sorted, no blanks) and its SHA-256.
    static std::string canonical_text(std::span<const TableDef> tables);
    static std::string schema_hash(std::span<const TableDef> tables);

private:
    struct FieldStorage;
    struct TableStorage;

    bool _fail(std::string message);
    bool _read_field(const nlohmann::json& source_field, std::string_view where, FieldStorage& out);

    std::vector<std::unique_ptr<TableStorage>> storage_;
    std::vector<TableDef> tables_;
    bool finished_ = false;
    std::string last_error_;
};

}  // namespace game
