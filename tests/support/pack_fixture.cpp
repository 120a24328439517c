/*
 * Builds a configuration pack in memory and writes it out as table files with a manifest. tables_
 * holds the rows of each table, and file_texts_ holds raw texts that take the place of those rows
 * at writing time. add_row fills a row from the schema and calls ensure_row for the rows it refers
 * to, which calls add_row again until each default reference has a target. write() changes nothing
 * in the fixture, so it can be called again after further edits.
 */
#include "support/pack_fixture.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/config/generated/config_types.h"
#include "core/config/generated/config_types_digest.h"
#include "engine/core/json_writer.h"
#include "engine/core/sha256.h"
#include "support/temp_dir.h"

namespace game::fixture {

namespace {

// Zero moved into the field's bounds: a minimum of 1 gives 1, a maximum of -5 gives -5, and a
// range that holds 0 gives 0.
double default_number(const FieldDef& field) {
    double value = 0.0;
    if (field.has_min && value < field.min) value = field.min;
    if (field.has_max && value > field.max) value = field.max;
    return value;
}

}  // namespace

PackFixture::PackFixture() {
    for (const std::string& name : ConfigTypes::table_names()) tables_[name] = engine::Json::array();
}

engine::Json& PackFixture::rows(std::string_view table) {
    const auto found = tables_.find(table);
    if (found == tables_.end()) {
        ADD_FAILURE() << "no table " << table << " in the schema";
        // An unknown table still yields a usable reference, so the test goes on to report its
        // failure. The shared array is emptied on each such call, so rows put there by an earlier
        // mistake don't show up again.
        static engine::Json none;
        none = engine::Json::array();
        return none;
    }
    return found->second;
}

void PackFixture::ensure_row(std::string_view table, std::string_view id, std::string_view asset_kind) {
    const engine::Json& existing = rows(table);
    // Tests may have changed rows into any shape, so the shape is checked before the id is read.
    const bool present = std::any_of(existing.begin(), existing.end(), [&](const engine::Json& row) {
        return row.is_object() && row.contains("id") && row["id"] == std::string(id);
    });
    if (present) return;
    engine::Json overrides = engine::Json::object();
    if (!asset_kind.empty()) overrides["kind"] = std::string(asset_kind);
    add_row(table, id, overrides);
}

engine::Json& PackFixture::add_row(std::string_view table, std::string_view id, const engine::Json& overrides) {
    const TableDef* def = ConfigTypes::schema(table);
    if (!def) {
        ADD_FAILURE() << "no table " << table << " in the schema";
        return rows(table);
    }
    engine::Json row = engine::Json::object();
    row["id"] = std::string(id);
    // Targets are only noted here and added once this row is in its table.
    std::vector<std::pair<const FieldDef*, std::string>> references;
    for (const FieldDef& field : def->fields) {
        const std::string name(field.name);
        // An overridden reference is not followed: the test adds the target row itself if the pack
        // needs one.
        if (overrides.contains(name)) {
            row[name] = overrides[name];
            continue;
        }
        if (name == "id") {
            // A row whose id also names a row of another table (a skill's own rules).
            if (!field.ref.empty()) references.emplace_back(&field, std::string(id));
            continue;
        }
        // Tested before the reference case, so a nullable reference becomes null and pulls in no
        // further row.
        if (field.nullable) {
            row[name] = nullptr;
        } else if (!field.ref.empty()) {
            // For example, a reference to an asset of kind "icon" names "asset_icon_fixture", and
            // one to a table "item" names "item_fixture".
            const std::string target = field.ref == "asset" && !field.asset_kind.empty()
                                           ? "asset_" + std::string(field.asset_kind) + "_fixture"
                                           : std::string(field.ref) + "_fixture";
            row[name] = target;
            references.emplace_back(&field, target);
        } else if (!field.enum_values.empty()) {
            row[name] = std::string(field.enum_values.front());
        } else if (field.type == FieldType::string_type) {
            row[name] = "x";
        } else if (field.type == FieldType::bool_type) {
            row[name] = false;
        } else {
            row[name] = default_number(field);
        }
    }
    // Also copies keys the schema doesn't know, so a test can plant an unexpected field.
    for (const auto& [key, value] : overrides.items()) row[key] = value;
    engine::Json& list = rows(table);
    list.push_back(std::move(row));
    // Rows are only appended below, so this index still finds the row after the table has grown.
    const std::size_t index = list.size() - 1;
    // The row is already stored at this point, so tables that refer to each other or to themselves
    // come to an end: ensure_row finds the fixture row present and returns.
    for (const auto& [field, target] : references) ensure_row(field->ref, target, field->asset_kind);
    // Adding referenced rows may have grown this very table, so look the row up again.
    return rows(table)[index];
}

void PackFixture::set_file_text(std::string_view table, std::string text) {
    file_texts_[std::string(table)] = std::move(text);
}

// A text set by set_file_text wins over the rows. A name with neither gives an empty string.
std::string PackFixture::file_text(std::string_view table) const {
    const auto text = file_texts_.find(table);
    if (text != file_texts_.end()) return text->second;
    const auto rows = tables_.find(table);
    return rows == tables_.end() ? std::string() : engine::JsonWriter::write(rows->second) + "\n";
}

std::filesystem::path PackFixture::write(const std::filesystem::path& package_root,
                                         const std::function<void(engine::Json& manifest)>& edit) const {
    const std::filesystem::path dir = package_root / "data" / "generated";
    engine::Json descriptors = engine::Json::array();
    for (const auto& [name, rows] : tables_) {
        // The same string is written and hashed, so the digest matches the file even when the text
        // is not valid JSON.
        const std::string text = file_text(name);
        EXPECT_TRUE(TempDir::write_file(dir / (name + ".json"), text));
        descriptors.push_back({{"name", name},
                               {"path", name + ".json"},
                               {"sha256", engine::Sha256::hex(text)},
                               {"row_count", static_cast<double>(rows.size())}});
    }
    engine::Json manifest = {{"schema_version", 1.0},
                             {"schema_hash", std::string(ConfigTypes::SCHEMA_HASH)},
                             {"config_version", config_version},
                             {"source_hash", engine::Sha256::hex("fixture sources")},
                             {"generated_types_sha256", std::string(GENERATED_TYPES_SHA256)},
                             {"tables", std::move(descriptors)}};
    // Runs after the digests are filled in and just before writing, so whatever it changes reaches
    // the file as it is.
    if (edit) edit(manifest);
    EXPECT_TRUE(TempDir::write_file(dir / "manifest.json", engine::JsonWriter::write(manifest, 2)));
    return dir;
}

// The result points into the manifest passed in, so changes to it, say from within write()'s edit
// callback, land in that manifest.
engine::Json& PackFixture::descriptor(engine::Json& manifest, std::string_view table) {
    for (engine::Json& entry : manifest["tables"]) {
        if (entry.is_object() && entry.value("name", "") == table) return entry;
    }
    ADD_FAILURE() << "no descriptor for " << table;
    static engine::Json none;
    none = engine::Json::object();
    return none;
}

}  // namespace game::fixture
