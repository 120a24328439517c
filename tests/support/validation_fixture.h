#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/memory_resource_inspector.h"
#include "core/config/raw_tables.h"
#include "engine/core/json_reader.h"
#include "engine/core/scene_document.h"
#include "support/pack_fixture.h"

namespace game::fixture {

// The smallest pack that passes every cross-table rule, built in code, with an in-memory
// package holding its resources. It covers every mode: a static map with its markers, the
// forest with ten chunk templates, the tower, the rift (16 cards of 5 levels, 8 timings, offers
// and supplies), three monsters with everything a species needs, the three weapons, potions,
// bestiary, collection, summons, shop, the 15 audio roles and hit sounds, sign-in and ads.
// Tests change one row or resource and expect the exact message.
//
// Fixed ids worth knowing: maps map_static, map_forest, map_tower, map_rift (tower rules
// tower_default and tower_rift); monsters monster_moss, monster_slug, monster_spore; skills
// skill_wind_arrow, skill_rift_arrow, skill_arc_bolt, skill_chain, skill_fireball, skill_meteor,
// skill_bite; chunks chunk_01..chunk_10 with scenes at chunk_scene_path(n).
class ValidationFixture {
public:
    // One row of a table of cases: a change to the valid pack and the stage's expected result
    // ("" when the pack must still pass).
    struct Case {
        std::string what;
        std::function<void(ValidationFixture&)> change;
        std::string message;
    };

    ValidationFixture();

    // Runs every case on a fresh fixture through the whole stage.
    static void expect_messages(const std::vector<Case>& cases);
    // A case's change that sets one field of one row.
    static std::function<void(ValidationFixture&)> set(const char* table, const char* id, const char* field,
                                                       engine::Json value) {
        return [=](ValidationFixture& f) { f.row(table, id)[field] = value; };
    }

    engine::Json& rows(std::string_view table) { return pack.rows(table); }
    // The row of that id; a test failure (and a dummy) when it is absent.
    engine::Json& row(std::string_view table, std::string_view id);
    // A row that decodes (PackFixture::add_row).
    engine::Json& add(std::string_view table, std::string_view id,
                      const engine::Json& overrides = engine::Json::object());
    // Removes the row of that id (nothing when absent).
    void remove(std::string_view table, std::string_view id);

    // The raw tables as the loader hands them over: every table, numbers as doubles.
    RawTables tables() const;
    // The whole cross-table stage on tables() and the inspector.
    std::string validate();

    // Writes the pack into <package_root>/data/generated, for loads through the catalog with
    // `inspector`.
    std::filesystem::path write(const std::filesystem::path& package_root) const {
        return pack.write(package_root);
    }

    // A scene document from its JSON form; a test failure when it does not parse.
    static engine::SceneDocument scene(const engine::Json& root);
    // A valid 9 by 7 chunk: slots at (0,0), (±2,0), (0,±2), (2,2), (-2,-2), blocks at the corners.
    static engine::Json chunk_json();
    // A marker child of a scene at a cell offset of 64-unit cells.
    static engine::Json marker(std::string_view name, double x, double y,
                               const engine::Json& metadata = engine::Json::object());
    // Replaces (or adds) the scene at that package path.
    void set_scene(std::string_view path, const engine::Json& root);
    static std::string chunk_scene_path(int number);

    PackFixture pack;
    MemoryResourceInspector inspector;

private:
    void _texture(std::string_view id);
    void _scene_asset(std::string_view id, const engine::Json& root);
    void _item(std::string_view id, std::string_view category,
               const engine::Json& overrides = engine::Json::object());
    void _build_world();
    void _build_combat();
    void _build_monsters();
    void _build_floors();
    void _build_rift();
    void _build_camp();
    void _build_audio();
};

}  // namespace game::fixture
