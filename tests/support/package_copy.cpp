/*
 * Copies the shipped data and assets into a temporary folder and edits tables there, leaving the
 * source tree untouched. edit_row goes through edit_table, which rewrites the table file and then
 * its digest in the manifest.
 */
#include "support/package_copy.h"

#include <gtest/gtest.h>

#include "engine/core/json_writer.h"
#include "engine/core/sha256.h"

namespace game::fixture {

namespace fs = std::filesystem;

PackageCopy::PackageCopy() {
    const fs::path shipped = SLIME_SOURCE_ROOT;
    // A folder that doesn't exist is skipped.
    for (const char* folder : {"data", "assets"}) {
        if (fs::exists(shipped / folder)) fs::copy(shipped / folder, folder_ / folder, fs::copy_options::recursive);
    }
}

engine::Json PackageCopy::read_json(const fs::path& path) {
    engine::JsonReader reader;
    engine::Json out;
    EXPECT_TRUE(reader.parse(TempDir::read_file(path), path.string(), out)) << reader.last_error();
    return out;
}

bool PackageCopy::edit_table(const std::string& table, const std::function<void(engine::Json& rows)>& edit) const {
    const fs::path file = folder_ / "data/generated" / (table + ".json");
    engine::Json rows = read_json(file);
    // Returns before anything is written, so an unreadable table leaves both files as they were.
    if (!rows.is_array()) return false;
    edit(rows);
    const std::string bytes = engine::JsonWriter::write(rows);
    const fs::path manifest_path = folder_ / "data/generated/manifest.json";
    engine::Json manifest = read_json(manifest_path);
    for (engine::Json& entry : manifest["tables"]) {
        // The digest is taken from the very bytes written below. The entry's other fields,
        // row_count among them, keep their values.
        if (entry["name"] == table) entry["sha256"] = engine::Sha256::hex(bytes);
    }
    return TempDir::write_file(file, bytes) && TempDir::write_file(manifest_path, engine::JsonWriter::write(manifest, 2));
}

bool PackageCopy::edit_row(const std::string& table, const std::string& id, const std::string& field,
                           const engine::Json& value) const {
    // edit_table reports only reading and writing, so the match is tracked apart. With no matching
    // row the files are still rewritten, but the result is false.
    bool found = false;
    const bool written = edit_table(table, [&](engine::Json& rows) {
        for (engine::Json& row : rows) {
            if (row["id"] == id) {
                row[field] = value;
                found = true;
            }
        }
    });
    return written && found;
}

}  // namespace game::fixture
