#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/json_reader.h"
#include "support/temp_dir.h"

namespace game::fixture {

// A copy of the shipped package (data/ and assets/) in a temporary folder, to break one thing in:
// table edits rewrite the manifest's digest, so the fault gets past the file checks and reaches
// the rules.
class PackageCopy {
public:
    PackageCopy();

    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path operator/(std::string_view relative) const { return folder_ / relative; }

    // Changes the rows of one table; false (with a test failure) when the table cannot be read.
    bool edit_table(const std::string& table, const std::function<void(engine::Json& rows)>& edit) const;
    // Sets one field of the row with that id; false when there is no such row.
    bool edit_row(const std::string& table, const std::string& id, const std::string& field,
                  const engine::Json& value) const;

    static engine::Json read_json(const std::filesystem::path& path);

private:
    TempDir folder_;
};

}  // namespace game::fixture
