/*
 * Builds a configuration pack and the asset facts that go with it in memory, then runs
 * ConfigAssetValidator over both. The constructor fills two stores side by side: pack holds the
 * table rows, and inspector holds scenes, textures and audio under the paths those rows name. A
 * test changes a fixture through row(), add(), remove() or set_scene(), and validate() then takes
 * a snapshot with tables() and passes it on with the inspector. Rows may name rows that a later
 * builder adds, because nothing is validated until validate() is called.
 */
#include "support/validation_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/config/config_asset_validator.h"
#include "core/config/generated/config_types.h"

namespace game::fixture {

namespace {

using engine::Json;

// Scale from the cell coordinates given to marker() to scene positions: cell (3, 0) lands at (192,
// 0).
constexpr double CELL = 64.0;

// The loader hands over every number as a double; tests see the same.
Json as_loaded(const Json& value) {
    // Integers count as numbers too, so 3 becomes 3.0. Booleans, strings and null match none of
    // the branches and come back unchanged from the last line.
    if (value.is_number()) return value.get<double>();
    if (value.is_array()) {
        // Starting from an explicit array keeps an empty array an array; a default-made Json would
        // come back as null. The recursion reaches numbers at any depth, such as the two inside a
        // size or position pair.
        Json out = Json::array();
        for (const Json& item : value) out.push_back(as_loaded(item));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, item] : value.items()) out[key] = as_loaded(item);
        return out;
    }
    return value;
}

Json node2d(std::string_view name, Json children = Json::array(), Json metadata = Json::object()) {
    // A braced list becomes a JSON object when each element is a pair that starts with a string,
    // and an array otherwise. Metadata and children are written even when empty, so a node built
    // from the defaults still has both keys.
    return {{"type", "node2d"},
            {"name", std::string(name)},
            {"metadata", std::move(metadata)},
            {"children", std::move(children)}};
}

// The order matters: _build_monsters uses the index to pick an attack and to number the entries.
// Other rows spell these names out, for example monster_moss in the spawn points and bestiary_moss
// in a reward, so a renamed species must be followed there as well.
const std::array<const char*, 3> MONSTERS = {"moss", "slug", "spore"};

}  // namespace

ValidationFixture::ValidationFixture() {
    // Shared resources first, so that every default reference of PackFixture lands on them.
    _texture("asset_texture_fixture");
    // A bare root without markers. Besides serving as a default, it is the scene that _build_world
    // gives to the maps whose mode is not static.
    _scene_asset("asset_scene_fixture", node2d("root"));
    _build_world();
    _build_combat();
    _build_monsters();
    _build_floors();
    _build_rift();
    _build_camp();
    _build_audio();
}

void ValidationFixture::expect_messages(const std::vector<Case>& cases) {
    for (const Case& test : cases) {
        // A new fixture for each case keeps one case's change out of the next, so cases can be
        // reordered or dropped freely. The message must match in full, and a mismatch does not
        // stop the cases after it.
        ValidationFixture fixture;
        test.change(fixture);
        EXPECT_EQ(fixture.validate(), test.message) << test.what;
    }
}

// Returns the row inside the pack itself, so a test edits it in place. The reference should be
// used at once: a later remove() on the same table shifts the rows, and the reference may then
// stand for another row or none.
engine::Json& ValidationFixture::row(std::string_view table, std::string_view id) {
    for (Json& row : pack.rows(table)) {
        // A row without an id reads as empty text here instead of throwing.
        if (row.value("id", "") == id) return row;
    }
    ADD_FAILURE() << "no row " << table << "/" << id << " in the fixture";
    // A reference has to be returned even on a miss, so the caller gets a static stand-alone
    // object. It is reset on each miss, so what one caller wrote into it does not reach the next,
    // and the test runs on with the failure recorded.
    static Json none;
    none = Json::object();
    return none;
}

engine::Json& ValidationFixture::add(std::string_view table, std::string_view id,
                                     const engine::Json& overrides) {
    return pack.add_row(table, id, overrides);
}

// Takes out the first row with this id. Unlike row(), it records no failure when the id is not
// there, so a misspelt id leaves the table as it was.
void ValidationFixture::remove(std::string_view table, std::string_view id) {
    Json& list = pack.rows(table);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->value("id", "") == id) {
            // Erasing invalidates the iterator, so the loop must end here and not step on.
            list.erase(it);
            return;
        }
    }
}

RawTables ValidationFixture::tables() const {
    RawTables out;
    // PackFixture::rows is not const; a copy keeps this call free of side effects.
    PackFixture copy = pack;
    // The generated list of table names decides what is handed over: rows added to pack under a
    // name outside that list never reach the validator. Each table passes through as_loaded, so
    // the numbers arrive as doubles whatever type the builders used.
    for (const std::string& name : ConfigTypes::table_names()) out.emplace(name, as_loaded(copy.rows(name)));
    return out;
}

// The tables are built anew on each call, so a test may change rows, validate, change them again
// and validate once more.
std::string ValidationFixture::validate() { return ConfigAssetValidator::validate(tables(), inspector); }

// Takes the tree through text and the parser instead of building the document directly, so a tree
// the parser rejects fails the test here with the parser's error. The document is returned even
// then, in whatever state the parse left it.
engine::SceneDocument ValidationFixture::scene(const engine::Json& root) {
    engine::SceneDocument document;
    EXPECT_TRUE(document.parse(root.dump(), "fixture.scene.json")) << document.last_error();
    return document;
}

// Takes x and y in cells, which may be negative: the chest marker at (-3, 0) is written at (-192,
// 0).
engine::Json ValidationFixture::marker(std::string_view name, double x, double y,
                                       const engine::Json& metadata) {
    // The pair under position starts with a number, so it becomes a two-element array, while the
    // pairs that start with a string become members of the object.
    return {{"type", "marker"},
            {"name", std::string(name)},
            {"position", {x * CELL, y * CELL}},
            {"metadata", metadata}};
}

// Builds one chunk of 9 by 7 cells around the origin. Counted from the middle cell, that gives
// columns -4 to 4 and rows -3 to 3, and the markers below stay within those bounds.
engine::Json ValidationFixture::chunk_json() {
    Json children = Json::array();
    // Seven slots: the centre, four at two cells along the axes, and two on one diagonal. The
    // index becomes the name, from slot_0 to slot_6, so dropping an entry renames those after it.
    const std::array<std::array<int, 2>, 7> slots = {
        {{0, 0}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}, {2, 2}, {-2, -2}}};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        children.push_back(marker("slot_" + std::to_string(i), slots[i][0], slots[i][1], {{"kind", "slot"}}));
    }
    // The four corner cells of the 9 by 7 area. Shrinking size_cells below without moving these
    // would leave them outside it.
    const std::array<std::array<int, 2>, 4> blocks = {{{4, 3}, {-4, 3}, {4, -3}, {-4, -3}}};
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        children.push_back(
            marker("block_" + std::to_string(i), blocks[i][0], blocks[i][1], {{"kind", "block"}}));
    }
    return node2d("chunk", std::move(children), {{"size_cells", {9, 7}}, {"ports", "nesw"}});
}

// The tree is parsed by scene() first and the document is then registered under path. Both steps
// record their own failure, so a parser error can be told from one raised by the inspector.
void ValidationFixture::set_scene(std::string_view path, const engine::Json& root) {
    EXPECT_TRUE(inspector.add_scene(path, scene(root))) << inspector.last_error();
}

// Pads the number to two digits: 3 gives assets/fixture/chunk_03.scene.json and 10 gives chunk_10.
// _build_world calls this for the asset row and again for the scene, which keeps the two paths
// equal.
std::string ValidationFixture::chunk_scene_path(int number) {
    return "assets/fixture/chunk_" + std::string(number < 10 ? "0" : "") + std::to_string(number) +
           ".scene.json";
}

// A single path string feeds both the asset row and the inspector, so the row and the registered
// file cannot drift apart. _scene_asset follows the same pattern for scenes.
void ValidationFixture::_texture(std::string_view id) {
    const std::string path = "assets/fixture/" + std::string(id) + ".png";
    pack.add_row("asset", id, {{"kind", "texture"}, {"path", path}});
    EXPECT_TRUE(inspector.add_texture(path));
}

void ValidationFixture::_scene_asset(std::string_view id, const engine::Json& root) {
    const std::string path = "assets/fixture/" + std::string(id) + ".scene.json";
    pack.add_row("asset", id, {{"kind", "scene"}, {"path", path}});
    set_scene(path, root);
}

void ValidationFixture::_item(std::string_view id, std::string_view category, const engine::Json& overrides) {
    // The rarity and the world drop named here are added at the start of _build_world, and the
    // items of the later builders share them. Removing either row therefore leaves many items with
    // a broken reference.
    Json fields = {{"category", std::string(category)},
                   {"rarity_id", "rarity_common"},
                   {"world_drop_id", "world_drop_common"},
                   {"max_stack", 10}};
    // Overrides are laid over the defaults: {"max_stack": 1} replaces the 10, and a key that has
    // no default is added.
    for (const auto& [key, value] : overrides.items()) fields[key] = value;
    pack.add_row("item", id, fields);
}

// Maps, runtimes, raid rules, exits, static markers, the forest's generation and chunks.
void ValidationFixture::_build_world() {
    pack.add_row("rarity", "rarity_common", {{"sort_order", 0}});
    pack.add_row("world_drop", "world_drop_common",
                 {{"interact_range", 60},
                  {"lifetime_ms", 60000},
                  {"offscreen_lifetime_ms", 30000},
                  {"fade_ms", 1000}});
    // The timed rule allows 600000 ms, which is ten minutes, and is used by the static and forest
    // maps. The tower and rift maps take the rule whose limit is 0.
    pack.add_row("raid_rule", "raid_timed", {{"time_limit_ms", 600000}});
    pack.add_row("raid_rule", "raid_floors", {{"time_limit_ms", 0}});

    // The marker names are keys for rows further down: the spawn points name spawn_moss and
    // spawn_chest, and exit_static names exit_gate. Renaming a marker here means changing the
    // marker_key there.
    _scene_asset("scene_static",
                 node2d("static_map", {marker("player_start", 0, 0), marker("spawn_moss", 3, 0),
                                       marker("spawn_chest", -3, 0), marker("exit_gate", 0, 5)}));
    const std::array<std::array<const char*, 3>, 4> maps = {{{"map_static", "static", "raid_timed"},
                                                             {"map_forest", "forest_v1", "raid_timed"},
                                                             {"map_tower", "tower_v1", "raid_floors"},
                                                             {"map_rift", "rift_v1", "raid_floors"}}};
    for (const auto& [id, mode, raid] : maps) {
        // The string_view matters: comparing the const char* with a literal would compare
        // addresses, not text.
        const bool is_static = std::string_view(mode) == "static";
        pack.add_row("map", id,
                     {{"generation_mode", mode},
                      {"raid_rule_id", raid},
                      {"scene_asset_id", is_static ? "scene_static" : "asset_scene_fixture"}});
        const bool forest = std::string_view(mode) == "forest_v1";
        // True for the tower and rift modes, which take a size of 1600 by 1000. With the cell_size
        // of 40 set in _build_floors, that divides evenly into 40 columns and 25 rows.
        const bool floors = !is_static && !forest;
        // Dropping the four characters of "map_" turns map_tower into runtime_tower. An id shorter
        // than four characters would make substr throw.
        pack.add_row("map_runtime", "runtime_" + std::string(id).substr(4),
                     {{"map_id", id},
                      {"width", forest   ? 6144
                                : floors ? 1600
                                         : 2000},
                      {"height", forest   ? 4096
                                 : floors ? 1000
                                          : 2000},
                      {"exit_radius", 80},
                      {"interaction_range", 70},
                      {"actor_radius", 16}});
    }

    // The monster comes from _build_monsters and the container of the next row from _build_camp,
    // both of which run after this builder.
    pack.add_row("spawn_point", "sp_moss",
                 {{"map_id", "map_static"},
                  {"marker_key", "spawn_moss"},
                  {"spawn_kind", "monster"},
                  {"monster_id", "monster_moss"}});
    pack.add_row("spawn_point", "sp_chest",
                 {{"map_id", "map_static"},
                  {"marker_key", "spawn_chest"},
                  {"spawn_kind", "container"},
                  {"loot_container_id", "chest_plain"}});
    // The tower and the rift share the keys tower_return and tower_next, told apart by map_id.
    // Only exit_gate exists as a marker in a scene built here; the other keys belong to maps whose
    // mode is not static.
    const std::array<std::array<const char*, 3>, 8> exits = {
        {{"exit_static", "map_static", "exit_gate"},
         {"exit_forest_north", "map_forest", "exit_north"},
         {"exit_forest_south", "map_forest", "exit_south"},
         {"exit_forest_shortcut", "map_forest", "exit_shortcut"},
         {"portal_tower_return", "map_tower", "tower_return"},
         {"portal_tower_next", "map_tower", "tower_next"},
         {"portal_rift_return", "map_rift", "tower_return"},
         {"portal_rift_next", "map_rift", "tower_next"}}};
    for (const auto& [id, map, key] : exits) {
        pack.add_row("extraction_point", id,
                     {{"map_id", map}, {"marker_key", key}, {"open_after_ms", 0}, {"channel_ms", 3000}});
    }

    // Supply and rare containers are the same chest_supply row, so a change to that chest touches
    // both roles. The two chests are added in _build_camp.
    pack.add_row("map_generation", "generation_forest",
                 {{"map_id", "map_forest"},
                  {"container_count", 18},
                  {"encounter_count", 12},
                  {"landmark_count", 4},
                  {"supply_container_id", "chest_supply"},
                  {"rare_container_id", "chest_supply"},
                  {"heal_container_id", "chest_plain"}});
    // Ten chunks with equal content, but each with its own asset row, path and scene document, so
    // a test can single out one path and leave the other nine as they are.
    for (int n = 1; n <= 10; ++n) {
        // Padded in the same way as chunk_scene_path, so for n = 3 the rows chunk_03 and
        // scene_chunk_03 lead to the file chunk_03.scene.json.
        const std::string suffix = (n < 10 ? "0" : "") + std::to_string(n);
        const std::string scene_id = "scene_chunk_" + suffix;
        pack.add_row("asset", scene_id, {{"kind", "scene"}, {"path", chunk_scene_path(n)}});
        set_scene(chunk_scene_path(n), chunk_json());
        pack.add_row("map_chunk", "chunk_" + suffix,
                     {{"map_id", "map_forest"}, {"scene_asset_id", scene_id}, {"weight", 1}});
    }
    // One group for each of the two risks. Together their entries cover the three species: two
    // moss outside, one slug and two spores inside.
    pack.add_row("spawn_group", "group_outer", {{"map_id", "map_forest"}, {"risk", "outer"}, {"weight", 1}});
    pack.add_row("spawn_group", "group_inner", {{"map_id", "map_forest"}, {"risk", "inner"}, {"weight", 1}});
    pack.add_row("spawn_group_entry", "group_outer_moss",
                 {{"group_id", "group_outer"}, {"monster_id", "monster_moss"}, {"count", 2}});
    pack.add_row("spawn_group_entry", "group_inner_slug",
                 {{"group_id", "group_inner"}, {"monster_id", "monster_slug"}, {"count", 1}});
    pack.add_row("spawn_group_entry", "group_inner_spore",
                 {{"group_id", "group_inner"}, {"monster_id", "monster_spore"}, {"count", 2}});
    // The limits are nested: batch_min 1 is below batch_max 2, nearby_limit 5 is below max_alive
    // 10, and the distances rise from 400 over 800 to 1200. A test that moves one number may cross
    // its neighbour.
    pack.add_row("enemy_spawn_rule", "spawn_forest",
                 {{"map_id", "map_forest"},
                  {"batch_min", 1},
                  {"batch_max", 2},
                  {"max_alive", 10},
                  {"nearby_limit", 5},
                  {"nearby_radius", 300},
                  {"min_distance", 400},
                  {"max_distance", 800},
                  {"despawn_distance", 1200}});
}

// Effects, skills with their projectile, homing, chain, fire and meteor rows, and enemy attacks.
void ValidationFixture::_build_combat() {
    // Effects are shared: effect_arrow serves three skills and effect_fire two, so a changed
    // amount reaches each of them. effect_heal belongs to no skill and is used by a potion in
    // _build_camp.
    pack.add_row("effect", "effect_arrow", {{"effect_type", "damage"}, {"amount", 10}});
    pack.add_row("effect", "effect_chain", {{"effect_type", "damage"}, {"amount", 30}});
    pack.add_row("effect", "effect_fire", {{"effect_type", "damage"}, {"amount", 20}});
    pack.add_row("effect", "effect_bite", {{"effect_type", "damage"}, {"amount", 5}});
    pack.add_row("effect", "effect_heal", {{"effect_type", "heal"}, {"amount", 30}});

    // Windup and recovery are the same for the seven skills; the calls below differ in effect,
    // target mode, range and cooldown.
    const auto skill = [this](const char* id, const char* effect, const char* mode, double range,
                              int cooldown) {
        pack.add_row("skill", id,
                     {{"effect_id", effect},
                      {"target_mode", mode},
                      {"range", range},
                      {"windup_ms", 300},
                      {"recovery_ms", 200},
                      {"cooldown_ms", cooldown}});
    };
    skill("skill_wind_arrow", "effect_arrow", "homing_first", 500, 600);
    skill("skill_rift_arrow", "effect_arrow", "directional_pierce", 600, 3000);
    skill("skill_arc_bolt", "effect_arrow", "homing_first", 500, 700);
    skill("skill_chain", "effect_chain", "chain_sigil", 300, 2000);
    skill("skill_fireball", "effect_fire", "homing_first", 500, 800);
    skill("skill_meteor", "effect_fire", "meteor_ground", 600, 8000);
    skill("skill_bite", "effect_bite", "single_enemy", 60, 1000);

    // These rows use the skill's own id as their id, which is what ties them to the skill, as no
    // separate column names it. The same holds for the homing, splash, chain, status, meteor and
    // targeting rows below.
    for (const char* id : {"skill_wind_arrow", "skill_rift_arrow", "skill_arc_bolt", "skill_fireball"}) {
        pack.add_row("player_projectile", id, {{"speed", 600}, {"width", 8}});
    }
    // The three skills whose target mode is homing_first. skill_rift_arrow is left out because its
    // mode is directional_pierce.
    for (const char* id : {"skill_wind_arrow", "skill_arc_bolt", "skill_fireball"}) {
        pack.add_row("projectile_homing", id, {{"retarget_on_loss", true}});
    }
    pack.add_row("projectile_splash", "skill_arc_bolt", {{"radius", 80}, {"damage_bp", 5000}});
    pack.add_row("chain_sigil", "skill_chain",
                 {{"pulse_count", 4},
                  {"pulse_interval_ms", 500},
                  {"max_targets", 5},
                  {"jump_range", 150},
                  {"drop_per_hop", 6}});

    // Used twice, by the fireball's status row and by ground_fire. The meteor reaches it in two
    // steps, from skill_meteor to ground_fire to burn_fire, so removing this row breaks two
    // references. Its 3000 ms hold six ticks of 500 ms.
    pack.add_row("burn_rule", "burn_fire",
                 {{"duration_ms", 3000}, {"tick_ms", 500}, {"damage", 3}, {"bonus_bp", 0}});
    pack.add_row("projectile_status", "skill_fireball", {{"burn_rule_id", "burn_fire"}});
    pack.add_row("burning_ground", "ground_fire",
                 {{"radius", 120}, {"duration_ms", 3000}, {"check_ms", 500}, {"burn_rule_id", "burn_fire"}});
    pack.add_row("meteor_rule", "skill_meteor",
                 {{"radius", 120}, {"flight_ms", 300}, {"bonus_bp", 0}, {"ground_id", "ground_fire"}});
    // The default distance of 300 lies inside the 600 range given to skill_meteor above, and the
    // deadzone of 20 lies inside the drag radius of 120.
    pack.add_row("ground_targeting", "skill_meteor",
                 {{"drag_radius", 120}, {"deadzone", 20}, {"default_distance", 300}, {"cancel_size", 48}});

    const auto attack = [this](const char* id, const char* kind, const Json& fields) {
        // Starts with the eight numeric fields at zero, so that each call lists just what its kind
        // uses. The charge, for instance, ends up with projectile_speed 400, duration_ms 500 and
        // zero in the other six.
        Json row = {{"kind", kind},           {"arc_degrees", 0},      {"projectile_speed", 0},
                    {"projectile_radius", 0}, {"area_radius", 0},      {"duration_ms", 0},
                    {"tick_ms", 0},           {"projectile_count", 0}, {"spread_degrees", 0}};
        for (const auto& [key, value] : fields.items()) row[key] = value;
        pack.add_row("enemy_attack", id, row);
    };
    // One row for each of eight kinds. The monsters use the hammer, crystal and zone rows; the
    // other five have no monster pointing at them.
    attack("attack_hammer", "hammer_sector", {{"arc_degrees", 90}});
    attack("attack_melee", "melee_sector", {{"arc_degrees", 60}});
    attack("attack_crystal", "crystal_bolt",
           {{"projectile_speed", 300}, {"projectile_radius", 8}, {"projectile_count", 1}});
    attack("attack_projectile", "projectile",
           {{"projectile_speed", 300}, {"projectile_radius", 8}, {"projectile_count", 1}});
    attack("attack_spread", "projectile_spread",
           {{"projectile_speed", 300},
            {"projectile_radius", 8},
            {"projectile_count", 3},
            {"spread_degrees", 30}});
    attack("attack_charge", "charge", {{"projectile_speed", 400}, {"duration_ms", 500}});
    attack("attack_radial", "radial", {{"area_radius", 100}});
    // The duration is a whole number of ticks: 900 / 300 gives three.
    attack("attack_zone", "ground_zone", {{"area_radius", 100}, {"duration_ms", 900}, {"tick_ms", 300}});
}

// Three species with everything a species needs: attack and visual, bestiary, collectible with
// its exclusive drop chain, hit sound, spawn eligibility and tower candidacy.
void ValidationFixture::_build_monsters() {
    // Runs parallel to MONSTERS: moss gets the hammer, slug the crystal and spore the zone. The
    // loop indexes both arrays, so a species added there needs an attack here.
    const std::array<const char*, 3> attacks = {"attack_hammer", "attack_crystal", "attack_zone"};
    // The pool is created without entries; _build_camp adds the herb and the small heal. It is
    // shared by the supply drops of the three species and by both chests.
    pack.add_row("loot_pool", "pool_supply", {{"mode", "independent"}});
    for (std::size_t i = 0; i < MONSTERS.size(); ++i) {
        const std::string name = MONSTERS[i];
        const std::string monster = "monster_" + name;
        pack.add_row("monster", monster,
                     {{"max_hp", 50},
                      {"move_speed", 80},
                      {"attack_skill_id", "skill_bite"},
                      {"detect_range", 400},
                      {"return_range", 800},
                      {"attack_behavior_id", attacks[i]}});
        pack.add_row("enemy_visual", "visual_" + name, {{"monster_id", monster}, {"body_display_size", 64}});
        const std::string entry = "bestiary_" + name;
        // The index starts at 0 and the sort order at 1, so moss is 1, slug 2 and spore 3. The
        // collection entries below are numbered in the same way.
        pack.add_row("bestiary_entry", entry,
                     {{"monster_id", monster}, {"sort_order", static_cast<int>(i) + 1}});
        // The id suffix repeats required_kills. Moss gets a second step at 50 kills after the
        // loop, so it is the one species with two rewards.
        pack.add_row("bestiary_reward", entry + "_10",
                     {{"bestiary_entry_id", entry}, {"required_kills", 10}, {"coins", 50}});

        // The relic's names are made here once and reused below: the monster's drop names the
        // pool, the pool's entry names the item, and the collection entry names monster and item
        // together. Changing one link means following the others.
        const std::string relic = "item_" + name + "_relic";
        const std::string pool = "pool_" + name + "_relic";
        _item(relic, "collectible", {{"max_stack", 1}});
        pack.add_row("item_economy", "price_" + name + "_relic", {{"item_id", relic}, {"sell_price", 100}});
        pack.add_row("loot_pool", pool, {{"mode", "weighted_one"}});
        // An entry of a weighted_one pool carries a weight and a null chance_bp. The entries of
        // the independent pool_supply are the other way round, with a null weight and a chance. As
        // the sole entry of its pool, this one wins whatever its weight is.
        pack.add_row("loot_pool_entry", "entry_" + name + "_relic",
                     {{"loot_pool_id", pool},
                      {"result_kind", "item"},
                      {"item_id", relic},
                      {"weight", 1},
                      {"chance_bp", nullptr},
                      {"min_count", 1},
                      {"max_count", 1}});
        pack.add_row("monster_drop", "drop_" + name + "_relic",
                     {{"monster_id", monster}, {"loot_pool_id", pool}, {"chance_bp", 500}, {"rolls", 1}});
        pack.add_row(
            "monster_drop", "drop_" + name + "_supply",
            {{"monster_id", monster}, {"loot_pool_id", "pool_supply"}, {"chance_bp", 3000}, {"rolls", 1}});
        pack.add_row("collection_entry", "collection_" + name,
                     {{"monster_id", monster}, {"item_id", relic}, {"sort_order", static_cast<int>(i) + 1}});
        // Adds the species to the spawn_forest rule that _build_world created. The three weights
        // are equal, so no species is favoured.
        pack.add_row("enemy_spawn_entry", "spawn_forest_" + name,
                     {{"rule_id", "spawn_forest"}, {"monster_id", monster}, {"weight", 10}});
    }
    // 86400 seconds are one day.
    pack.add_row("collection_rule", "collection_default",
                 {{"value_divisor", 100}, {"capacity_seconds", 86400}});
    pack.add_row("bestiary_reward", "bestiary_moss_50",
                 {{"bestiary_entry_id", "bestiary_moss"}, {"required_kills", 50}, {"coins", 100}});
}

// The tower and the rift map's tower rule, each with two layouts and every species as candidate.
void ValidationFixture::_build_floors() {
    struct Floor {
        const char* rule;
        const char* map;
        const char* prefix;
    };
    // One pass for the tower and one for the rift, writing into the same tables. The prefix keeps
    // the ids apart, as in tower_pillars and rift_pillars, while the numbers are the same for
    // both.
    for (const Floor& floor :
         {Floor{"tower_default", "map_tower", "tower"}, Floor{"tower_rift", "map_rift", "rift"}}) {
        // Both species limits are 2 while three candidates are added below, so one species can be
        // removed and two still remain; removing a second drops below min_species.
        pack.add_row("tower_rule", floor.rule,
                     {{"map_id", floor.map},
                      {"floors_per_tier", 3},
                      {"enemies_per_tier", 4},
                      {"min_count_bp", 5000},
                      {"min_species", 2},
                      {"max_species", 2},
                      {"max_alive", 6},
                      {"cell_size", 40},
                      {"spawn_clearance", 120},
                      {"enemy_spacing", 40},
                      {"portal_range", 60},
                      {"portal_size", 120},
                      {"portal_rotation_speed", 1.2},
                      {"portal_pulse", 0.04}});
        // Made a std::string because two plain character pointers cannot be joined with +.
        const std::string prefix = floor.prefix;
        pack.add_row("tower_layout", prefix + "_pillars", {{"rule_id", floor.rule}});
        pack.add_row("tower_layout", prefix + "_wall", {{"rule_id", floor.rule}});
        // Captures by reference, which holds because the lambda is called within the same pass of
        // the loop.
        const auto obstacle = [&](const std::string& id, const std::string& layout, int x, int y, int w,
                                  int h) {
            pack.add_row("tower_obstacle", id,
                         {{"layout_id", layout}, {"x", x}, {"y", y}, {"width", w}, {"height", h}});
        };
        // The first layout has two blocks of 2 by 2 and the second a single wall of 8 by 1.
        // Dropping the wall row would leave its layout without an obstacle.
        obstacle(prefix + "_pillar_west", prefix + "_pillars", 6, 5, 2, 2);
        obstacle(prefix + "_pillar_east", prefix + "_pillars", 30, 5, 2, 2);
        obstacle(prefix + "_wall_middle", prefix + "_wall", 12, 8, 8, 1);
        for (const char* name : MONSTERS) {
            pack.add_row(
                "tower_enemy", prefix + "_" + name,
                {{"rule_id", floor.rule}, {"monster_id", "monster_" + std::string(name)}, {"weight", 10}});
        }
    }
}

// The rift trial: the rule, sixteen cards named after their effects, five levels each, eight
// timings, the offer rule and three supplies.
void ValidationFixture::_build_rift() {
    // max_level 5 matches the five level rows that each card gets below, so the two have to change
    // together. The enemy count starts at 4 and is capped at 12, which is eight steps of 1.
    // max_auto 4 is half of the eight automatic cards.
    pack.add_row("rift_rule", "rift_default",
                 {{"map_id", "map_rift"},
                  {"card_interval", 5},
                  {"max_auto", 4},
                  {"max_level", 5},
                  {"base_damage", 10},
                  {"enemy_count_base", 4},
                  {"enemy_count_step", 1},
                  {"enemy_count_cap", 12},
                  {"elite_every", 5},
                  {"elite_hp_bp", 20000},
                  {"elite_attack_bp", 15000}});
    const std::array<const char*, 8> stats = {"power", "health",   "speed", "guard",
                                              "haste", "cooldown", "area",  "healing"};
    // These names come back as the first argument of the timing() calls below, which build the
    // card id from them. A name changed in one place alone would leave a card without timing and a
    // timing without its card.
    const std::array<const char*, 8> autos = {"bolt",  "blade", "chain",  "meteor",
                                              "frost", "acid",  "shield", "pulse"};
    // Captured by reference and raised once per card, so the count runs on across both loops: the
    // stat cards get 1 to 8 and the automatic ones 9 to 16.
    int order = 0;
    const auto card = [&](const std::string& effect, const char* kind) {
        const std::string id = "rift_" + effect;
        pack.add_row("rift_card", id, {{"kind", kind}, {"effect", effect}, {"sort_order", ++order}});
        // Sixteen cards with five levels make 80 rows. The value grows evenly with the level:
        // rift_bolt_3 has level 3 and value_bp 1500.
        for (int level = 1; level <= 5; ++level) {
            // slow_bp is non-zero for frost alone. The effect is a std::string here, so the
            // comparison is by text.
            pack.add_row("rift_card_level", id + "_" + std::to_string(level),
                         {{"card_id", id},
                          {"level", level},
                          {"value_bp", 500 * level},
                          {"count", 1},
                          {"slow_bp", effect == "frost" ? 2000 : 0}});
        }
    };
    for (const char* effect : stats) card(effect, "stat");
    for (const char* effect : autos) card(effect, "auto");

    const auto timing = [this](const std::string& effect, const Json& fields) {
        // Defaults for a timing: an interval of 2000 ms and zero elsewhere. A call below names
        // just the fields that differ, and the loop writes them over these.
        Json row = {{"card_id", "rift_" + effect},
                    {"interval_ms", 2000},
                    {"duration_ms", 0},
                    {"tick_ms", 0},
                    {"radius", 0},
                    {"range", 0},
                    {"speed", 0},
                    {"delay_ms", 0},
                    {"chain_range", 0}};
        for (const auto& [key, value] : fields.items()) row[key] = value;
        pack.add_row("rift_auto_skill", "auto_" + effect, row);
    };
    timing("bolt", {{"radius", 10}, {"range", 400}, {"speed", 500}});
    // The durations that come with a tick are whole multiples of it: 600 / 100 gives six for the
    // blade and 900 / 300 gives three for the acid.
    timing("blade", {{"radius", 80}, {"duration_ms", 600}, {"tick_ms", 100}});
    timing("chain", {{"range", 300}, {"chain_range", 150}});
    timing("meteor", {{"radius", 100}, {"range", 400}, {"delay_ms", 500}});
    timing("frost", {{"radius", 120}, {"duration_ms", 1500}});
    timing("acid", {{"radius", 80}, {"range", 300}, {"duration_ms", 900}, {"tick_ms", 300}});
    timing("shield", {{"duration_ms", 3000}});
    // No overrides, so pulse keeps the plain defaults.
    timing("pulse", Json::object());

    pack.add_row(
        "rift_offer_rule", "rift_offer_default",
        {{"upgrade_weight", 3}, {"new_weight", 2}, {"starter_enabled", true}, {"bonus_interval", 10}});
    pack.add_row("rift_supply", "supply_heal", {{"kind", "heal"}, {"amount_bp", 3000}, {"duration_ms", 0}});
    pack.add_row("rift_supply", "supply_shield",
                 {{"kind", "shield"}, {"amount_bp", 2000}, {"duration_ms", 5000}});
    pack.add_row("rift_supply", "supply_energy", {{"kind", "energy"}, {"amount_bp", 0}, {"duration_ms", 0}});
}

// Players, gear, potions, loot and containers, shop, summons, economy, ads and sign-in.
void ValidationFixture::_build_camp() {
    // The players carry bag_default with 12 slots, and the profile refers to stash_default with
    // 60.
    pack.add_row("inventory_rule", "bag_default", {{"slot_count", 12}});
    pack.add_row("inventory_rule", "stash_default", {{"slot_count", 60}});
    struct Player {
        const char* id;
        const char* attack;
        const char* active;
        const char* profession;
    };
    // The six skills here come from _build_combat, where skill_bite is the one left over for the
    // monsters. Two players share the mage profession, and the archer is the one the default
    // profile starts with.
    for (const Player& player : {Player{"player_riftwind", "skill_wind_arrow", "skill_rift_arrow", "archer"},
                                 Player{"player_leiming", "skill_arc_bolt", "skill_chain", "mage"},
                                 Player{"player_liaoxing", "skill_fireball", "skill_meteor", "mage"}}) {
        pack.add_row("player", player.id,
                     {{"max_hp", 100},
                      {"move_speed", 200},
                      {"attack_skill_id", player.attack},
                      {"active_skill_id", player.active},
                      {"inventory_rule_id", "bag_default"},
                      {"profession", player.profession}});
    }
    pack.add_row("profile_default", "profile_default",
                 {{"player_id", "player_riftwind"}, {"stash_rule_id", "stash_default"}});

    _item("item_bow", "weapon", {{"max_stack", 1}});
    _item("item_vest", "armor", {{"max_stack", 1}});
    _item("item_heal_small", "consumable");
    _item("item_regen_tonic", "consumable");
    // Overrides the stack of 10 from _item; the two potions above keep it.
    _item("item_herb", "material", {{"max_stack", 20}});
    pack.add_row(
        "equipment", "equipment_bow",
        {{"item_id", "item_bow"}, {"slot", "weapon"}, {"damage_bonus", 5}, {"profession", "archer"}});
    // The null profession is written as a JSON null, so the key is present with no value, in
    // contrast to the bow, which names the archer.
    pack.add_row("equipment", "equipment_vest",
                 {{"item_id", "item_vest"}, {"slot", "armor"}, {"hp_bonus", 20}, {"profession", nullptr}});
    pack.add_row("item_economy", "price_herb", {{"item_id", "item_herb"}, {"sell_price", 5}});

    pack.add_row("consumable_rule", "consumable_default", {{"cooldown_ms", 1000}});
    pack.add_row("status_effect", "status_regen_1",
                 {{"kind", "regen"}, {"tier", 1}, {"amount", 5}, {"duration_ms", 5000}, {"tick_ms", 1000}});
    // Each potion sets one of effect_id and status_effect_id and leaves the other null: this one
    // heals through effect_heal, the tonic below works through status_regen_1.
    pack.add_row("consumable", "potion_heal_small",
                 {{"item_id", "item_heal_small"},
                  {"effect_id", "effect_heal"},
                  {"status_effect_id", nullptr},
                  {"use_time_ms", 500},
                  {"cooldown_ms", 1000},
                  {"tier", 1}});
    pack.add_row("consumable", "potion_regen_tonic",
                 {{"item_id", "item_regen_tonic"},
                  {"effect_id", nullptr},
                  {"status_effect_id", "status_regen_1"},
                  {"use_time_ms", 500},
                  {"cooldown_ms", 1000},
                  {"tier", 1}});

    // Containers: an independent supply pool, and an equipment pool drawn by weight.
    pack.add_row("loot_pool_entry", "entry_supply_herb",
                 {{"loot_pool_id", "pool_supply"},
                  {"result_kind", "item"},
                  {"item_id", "item_herb"},
                  {"weight", nullptr},
                  {"chance_bp", 5000},
                  {"min_count", 1},
                  {"max_count", 3}});
    pack.add_row("loot_pool_entry", "entry_supply_heal",
                 {{"loot_pool_id", "pool_supply"},
                  {"result_kind", "item"},
                  {"item_id", "item_heal_small"},
                  {"weight", nullptr},
                  {"chance_bp", 2000},
                  {"min_count", 1},
                  {"max_count", 1}});
    pack.add_row("loot_pool", "pool_gear", {{"mode", "weighted_one"}});
    for (const char* item : {"item_bow", "item_vest"}) {
        // Dropping the five characters of "item_" turns item_bow into entry_gear_bow. Both entries
        // weigh 5, so the bow and the vest are equally likely.
        pack.add_row("loot_pool_entry", "entry_gear_" + std::string(item).substr(5),
                     {{"loot_pool_id", "pool_gear"},
                      {"result_kind", "item"},
                      {"item_id", item},
                      {"weight", 5},
                      {"chance_bp", nullptr},
                      {"min_count", 1},
                      {"max_count", 1}});
    }
    // This chest names a second pool together with a chance above zero. chest_plain below has
    // neither: a null pool goes with a chance of 0.
    pack.add_row("loot_container", "chest_supply",
                 {{"search_time_ms", 1500},
                  {"loot_pool_id", "pool_supply"},
                  {"rolls", 2},
                  {"equipment_pool_id", "pool_gear"},
                  {"equipment_chance_bp", 1000}});
    pack.add_row("loot_container", "chest_plain",
                 {{"search_time_ms", 1000},
                  {"loot_pool_id", "pool_supply"},
                  {"rolls", 1},
                  {"equipment_pool_id", nullptr},
                  {"equipment_chance_bp", 0}});

    // The category repeats the one the item was given above, here weapon. A test that changes an
    // item's category has to think of its offer too.
    pack.add_row("shop_offer", "offer_bow",
                 {{"item_id", "item_bow"}, {"category", "weapon"}, {"price", 300}, {"count", 1}});
    pack.add_row("shop_offer", "offer_vest",
                 {{"item_id", "item_vest"}, {"category", "armor"}, {"price", 200}, {"count", 1}});
    pack.add_row("shop_offer", "offer_heal",
                 {{"item_id", "item_heal_small"}, {"category", "consumable"}, {"price", 20}, {"count", 1}});
    // This offer sells a player instead of an item, so item_id is null and player_id is filled.
    // The item offers do not set player_id.
    pack.add_row("shop_offer", "offer_leiming",
                 {{"item_id", nullptr},
                  {"category", "slime"},
                  {"price", 1000},
                  {"count", 1},
                  {"player_id", "player_leiming"}});
    pack.add_row("starting_item", "start_heal", {{"item_id", "item_heal_small"}, {"count", 2}});

    pack.add_row("summon_pool", "pool_leiming", {{"coin_cost", 100}, {"pity_limit", 50}});
    // The three weights add up to 1 + 50 + 49 = 100, so a stone has a share of one in a hundred.
    // Changing one weight shifts the share of the other two.
    pack.add_row("summon_reward", "reward_stone",
                 {{"pool_id", "pool_leiming"}, {"reward_kind", "stone"}, {"weight", 1}, {"count", 1}});
    pack.add_row("summon_reward", "reward_coins",
                 {{"pool_id", "pool_leiming"}, {"reward_kind", "coins"}, {"weight", 50}, {"count", 100}});
    // The one reward of kind item, and so the one that carries an item_id; stone and coins need a
    // count alone.
    pack.add_row("summon_reward", "reward_herb",
                 {{"pool_id", "pool_leiming"},
                  {"reward_kind", "item"},
                  {"weight", 49},
                  {"count", 3},
                  {"item_id", "item_herb"}});
    pack.add_row("summon_exchange", "exchange_liaoxing",
                 {{"player_id", "player_liaoxing"}, {"stone_cost", 1}});

    pack.add_row("economy_rule", "economy_default", {{"start_coins", 500}, {"extraction_growth", 1}});
    // The root of a chain of two: its prerequisite is null, and upgrade_pack_1 names it as its
    // own. Removing this row leaves the second with a broken reference.
    pack.add_row(
        "upgrade", "upgrade_main_1",
        {{"branch", "main"}, {"prerequisite_id", nullptr}, {"cost", 1}, {"stat", "max_hp"}, {"amount", 10}});
    pack.add_row("upgrade", "upgrade_pack_1",
                 {{"branch", "pack"},
                  {"prerequisite_id", "upgrade_main_1"},
                  {"cost", 2},
                  {"stat", "raid_slots"},
                  {"amount", 2}});
    pack.add_row("currency_exchange", "exchange_gems_coins", {{"gem_cost", 1}, {"coin_reward", 100}});
    // The four weights sum to exactly 1, since 0.25 has no rounding error in a double. A test that
    // changes one of them breaks the sum.
    pack.add_row(
        "enemy_scaling", "scaling_default",
        {{"attack_weight", 0.25}, {"health_weight", 0.25}, {"defense_weight", 0.25}, {"speed_weight", 0.25}});
    // Added without overrides, so the row rests on PackFixture's defaults alone.
    pack.add_row("enemy_performance", "performance_default");

    pack.add_row("rewarded_ad", "ad_gems",
                 {{"provider_id", "fixture_ads"},
                  {"ad_unit_id", "unit/gems"},
                  {"gem_reward", 10},
                  {"daily_limit", 3},
                  {"reset_utc_offset_minutes", 480},
                  {"reward_kind", "gems"}});
    // The ad that sign_in_default names as makeup_ad_id below. It gives no gems, and its kind
    // differs from that of ad_gems.
    pack.add_row("rewarded_ad", "ad_sign_in",
                 {{"provider_id", "fixture_ads"},
                  {"ad_unit_id", "unit/sign_in"},
                  {"gem_reward", 0},
                  {"daily_limit", 1},
                  {"reset_utc_offset_minutes", 480},
                  {"reward_kind", "sign_in_makeup"}});
    // The offset of 480 minutes is eight hours and equals that of both ads, so their days change
    // at the same moment.
    pack.add_row("sign_in_rule", "sign_in_default",
                 {{"cycle_days", 7}, {"reset_utc_offset_minutes", 480}, {"makeup_ad_id", "ad_sign_in"}});
    // One reward for each day of the cycle, so the 7 here must follow cycle_days. Coins rise by
    // 100 a day, which makes 300 on day 3, and gems come on the last day alone.
    for (int day = 1; day <= 7; ++day) {
        pack.add_row("sign_in_reward", "sign_in_day_" + std::to_string(day),
                     {{"day", day}, {"coins", 100 * day}, {"gems", day == 7 ? 10 : 0}});
    }
}

// The fifteen audio roles as OGG streams, the rule, and one WAV hit sound per species.
void ValidationFixture::_build_audio() {
    struct Clip {
        const char* id;
        const char* bus;
        bool loop;
    };
    // The five mus_ clips and the four amb_ clips loop; the two cues and the four env_ clips do
    // not. The array size is fixed at 15, so a new role needs a new count as well.
    const std::array<Clip, 15> clips = {{{"mus_hub", "Music", true},
                                         {"mus_forest_a", "Music", true},
                                         {"mus_forest_b", "Music", true},
                                         {"mus_pressure", "Music", true},
                                         {"mus_extract", "Music", true},
                                         {"cue_success", "Music", false},
                                         {"cue_failure", "Music", false},
                                         {"amb_hub", "Ambience", true},
                                         {"amb_forest", "Ambience", true},
                                         {"amb_canopy", "Ambience", true},
                                         {"amb_spore_glow", "Ambience", true},
                                         {"env_creature_a", "Environment", false},
                                         {"env_creature_b", "Environment", false},
                                         {"env_leaves", "Environment", false},
                                         {"env_spore_pop", "Environment", false}}};
    for (const Clip& clip : clips) {
        const std::string path = "assets/audio/" + std::string(clip.id) + ".ogg";
        pack.add_row("audio_clip", clip.id,
                     {{"path", path}, {"bus", clip.bus}, {"loop", clip.loop}, {"volume_db", -6}});
        // The facts match the row: the format is that of the path's extension, and the loop flag
        // is the same value the row was given. A test can make the two disagree by changing the
        // row alone.
        EXPECT_TRUE(inspector.add_audio(path, AudioInfo{"ogg", clip.loop, 30.0}));
    }
    // The range from spot_min_seconds 8 to spot_max_seconds 20 is in rising order.
    pack.add_row("audio_rule", "audio_default",
                 {{"fade_seconds", 1.5},
                  {"threat_radius", 400},
                  {"threat_count", 4},
                  {"extract_seconds", 30},
                  {"local_radius", 300},
                  {"spot_min_seconds", 8},
                  {"spot_max_seconds", 20}});
    // The hit sounds have a table of their own and are tied to their species by monster_id. The
    // path is built from the species name, so moss reads assets/audio/hit/moss.wav.
    for (const char* name : MONSTERS) {
        const std::string path = "assets/audio/hit/" + std::string(name) + ".wav";
        pack.add_row("enemy_hit_audio", "hit_" + std::string(name),
                     {{"monster_id", "monster_" + std::string(name)}, {"path", path}, {"volume_db", -3}});
        EXPECT_TRUE(inspector.add_audio(path, AudioInfo{"wav", false, 0.25}));
    }
    pack.add_row("enemy_hit_audio_rule", "enemy_hit_default", {{"max_voices", 4}, {"max_distance", 900}});
}

}  // namespace game::fixture
