#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/json_reader.h"

namespace game::fixture {

// A configuration pack built in code for the game's schema: every table starts empty, rows are
// added where a test needs them, and write() puts the table files and a manifest with matching
// digests into a package folder. Tests then break one thing and expect the exact message.
class PackFixture {
public:
    PackFixture();

    // The rows of a table, to change at will before write().
    engine::Json& rows(std::string_view table);

    // A row that decodes: `overrides` first, then for each other field a default (the first
    // enumeration value, "x", a value within the bounds, false, null when nullable). A required
    // reference left to the default names "<table>_fixture" (an asset "asset_<kind>_fixture"),
    // and that row is added too, so the pack passes the reference checks.
    engine::Json& add_row(std::string_view table, std::string_view id, const engine::Json& overrides = engine::Json::object());

    // Adds a default row with that id unless the table has one (an asset of `asset_kind`).
    void ensure_row(std::string_view table, std::string_view id, std::string_view asset_kind = {});

    // Writes this exact text as the table's file instead of its rows (the manifest's digest
    // follows it; its row_count is the number of rows held).
    void set_file_text(std::string_view table, std::string text);

    // The pack's config_version in the manifest.
    std::string config_version = "0.0.test";

    // Writes <package_root>/data/generated: every table file and manifest.json, after `edit`
    // changed the manifest. Returns the pack folder.
    std::filesystem::path write(const std::filesystem::path& package_root,
                                const std::function<void(engine::Json& manifest)>& edit = {}) const;

    // The text a table file is written with.
    std::string file_text(std::string_view table) const;

    // The manifest descriptor of a table inside a manifest.
    static engine::Json& descriptor(engine::Json& manifest, std::string_view table);

private:
    std::map<std::string, engine::Json, std::less<>> tables_;
    std::map<std::string, std::string, std::less<>> file_texts_;
};

}  // namespace game::fixture
