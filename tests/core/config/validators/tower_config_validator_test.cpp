/*
 * Breaks a valid fixture in small steps and compares the validation message for tower rules, room
 * size, enemy populations, obstacle layouts and portals. The cases pair a change with its expected
 * text and hand both to expect_messages. Changes are built by set, by wall, by local helpers or as
 * lambdas that may call obstacle. Layout cases depend on the rectangles already in the fixture, so
 * moving those can alter what a case proves. The last test leaves the tables aside and checks the
 * text by which TowerConfigValidator compares layouts.
 */
#include "core/config/validators/tower_config_validator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/validation_fixture.h"

namespace game {
namespace {

using engine::Json;
using fixture::ValidationFixture;
using F = ValidationFixture;

// A plain pointer to a static member. Calling it yields a change to be applied later, not an
// immediate edit.
constexpr auto set = &F::set;

// Adds the row at once, unlike wall, which returns a change. Cases therefore call it inside a
// lambda. All numbers are in cells, with x and y at the upper left corner.
void obstacle(F& f, const std::string& id, const std::string& layout, int x, int y, int w, int h) {
    f.add("tower_obstacle", id, {{"layout_id", layout}, {"x", x}, {"y", y}, {"width", w}, {"height", h}});
}

// Replaces the wall layout's one obstacle.
std::function<void(F&)> wall(int x, int y, int w, int h) {
    // Moves the existing obstacle instead of adding another, so the layout keeps one obstacle and
    // neither overlap nor count can be the cause of a failure.
    return [=](F& f) {
        Json& row = f.row("tower_obstacle", "tower_wall_middle");
        row["x"] = x;
        row["y"] = y;
        row["width"] = w;
        row["height"] = h;
    };
}

// Room size, actor radius and cell size must fit together exactly, so a change of a single unit is
// refused. Time limits are checked from both sides: a tower raid must not have one, and other
// raids must.
TEST(TowerConfigValidatorTest, RuleMapAndRoom) {
    F::expect_messages({
        {"a tower rule on the forest map", set("tower_rule", "tower_default", "map_id", "map_forest"),
         "tower_rule: map must be unique tower_v1"},
        {"a second tower rule for the tower map", set("tower_rule", "tower_rift", "map_id", "map_tower"),
         "tower_rule: map must be unique tower_v1"},
        {"actor radius 17", set("map_runtime", "runtime_tower", "actor_radius", 17),
         "tower_rule: incompatible room geometry"},
        {"room one unit wider", set("map_runtime", "runtime_tower", "width", 1601),
         "tower_rule: incompatible room geometry"},
        {"room one unit lower", set("map_runtime", "runtime_tower", "height", 999),
         "tower_rule: incompatible room geometry"},
        {"cells of 41", set("tower_rule", "tower_default", "cell_size", 41),
         "tower_rule: incompatible room geometry"},
        {"no runtime row", [](F& f) { f.remove("map_runtime", "runtime_tower"); },
         "tower_rule: incompatible room geometry"},
        {"the last runtime row of a map counts",
         [](F& f) {
             // The fixture's own row is still present and correct. The message appears because
             // this later row for the same map, with twice the width, is the one that counts.
             f.add("map_runtime", "runtime_tower_wide",
                   {{"map_id", "map_tower"}, {"width", 3200}, {"height", 1000}, {"actor_radius", 16}});
         },
         "tower_rule: incompatible room geometry"},
        {"an earlier odd runtime row is overridden",
         [](F& f) {
             // Here the wide row has to come first, so the table is rebuilt around it. The
             // fixture's correct row then follows and overrides it.
             Json runtimes = Json::array();
             runtimes.push_back({{"id", "runtime_tower_wide"},
                                 {"map_id", "map_tower"},
                                 {"width", 3200},
                                 {"height", 1000},
                                 {"exit_radius", 80},
                                 {"interaction_range", 70},
                                 {"actor_radius", 16}});
             // Copies into a separate array and assigns it afterwards; adding to the table while
             // looping over it could invalidate the loop.
             for (const Json& row : f.rows("map_runtime")) runtimes.push_back(row);
             f.rows("map_runtime") = runtimes;
         },
         ""},
        {"a tower raid with a time limit", set("raid_rule", "raid_floors", "time_limit_ms", 1000),
         "tower_rule: tower must have no whole-raid timeout"},
        {"a forest raid without a time limit", set("raid_rule", "raid_timed", "time_limit_ms", 0),
         "map: only tower may disable timeout"},
        {"a rift map without a tower rule", [](F& f) { f.remove("tower_rule", "tower_rift"); },
         "map: tower mode/rule mismatch"},
    });
}

TEST(TowerConfigValidatorTest, SpeciesPopulationAndSpacing) {
    // The smallest population is enemies_per_tier times min_count_bp / 10000, rounded up: 5 * 5000
    // / 10000 = 2.5 becomes 3. A maximum of 3 species can then be filled, while 4 cannot. The live
    // cap must also hold that many species, so 2 is too few for 3.
    const auto tier = [](int per_tier, int bp, int min_species, int max_species, int max_alive) {
        return [=](F& f) {
            Json& rule = f.row("tower_rule", "tower_default");
            rule["enemies_per_tier"] = per_tier;
            rule["min_count_bp"] = bp;
            rule["min_species"] = min_species;
            rule["max_species"] = max_species;
            rule["max_alive"] = max_alive;
        };
    };
    // Clearance must be at least the enemy spacing, and equal values pass. The spacing in turn
    // must cover two actor radii: with radius 16 that is 32, so 31 fails even with a generous
    // clearance of 120.
    const auto spacing = [](double clearance, double enemy_spacing) {
        return [=](F& f) {
            Json& rule = f.row("tower_rule", "tower_default");
            rule["spawn_clearance"] = clearance;
            rule["enemy_spacing"] = enemy_spacing;
        };
    };
    F::expect_messages({
        {"5 per tier at half: 2.5 rounds up to 3 species", tier(5, 5000, 2, 3, 6), ""},
        {"4 species above the minimum total of 3", tier(5, 5000, 2, 4, 6),
         "tower_rule: invalid species or population interval"},
        {"live cap below the species maximum", tier(5, 5000, 2, 3, 2),
         "tower_rule: invalid species or population interval"},
        {"species maximum below the minimum", tier(5, 5000, 3, 2, 6),
         "tower_rule: invalid species or population interval"},
        {"no species at least", tier(5, 5000, 0, 2, 6), "tower_rule: invalid species or population interval"},
        {"clearance below the spacing", spacing(80, 90), "tower_rule: insufficient spawn clearance"},
        {"clearance equal to the spacing", spacing(90, 90), ""},
        {"spacing below two actor radii", spacing(120, 31), "tower_rule: insufficient spawn clearance"},
        {"the same monster twice among one rule's candidates",
         set("tower_enemy", "tower_slug", "monster_id", "monster_moss"), "tower_enemy: duplicate candidate"},
        {"fewer candidates than the species maximum",
         [](F& f) {
             // Takes two candidates away, which leaves fewer monsters than the rule's species
             // maximum could draw.
             f.remove("tower_enemy", "tower_slug");
             f.remove("tower_enemy", "tower_spore");
         },
         "tower_enemy: insufficient candidates or weight overflow"},
        {"weights summing above the cap",
         [](F& f) {
             // Both weights fit a signed 32-bit integer, but together they make 2147483648, one
             // beyond its largest value. The sum has to be checked, not just the single weights.
             f.row("tower_enemy", "tower_moss")["weight"] = 2147483647;
             f.row("tower_enemy", "tower_slug")["weight"] = 1;
         },
         "tower_enemy: insufficient candidates or weight overflow"},
        {"weights whose sum leaves 64 bits",
         [](F& f) {
             // One weight of 9.0e18 still fits a signed 64-bit integer, which ends near 9.22e18.
             // Two no longer do, and three make 2.7e19, beyond the unsigned range as well, so the
             // sum must be guarded while it is being built.
             for (const char* id : {"tower_moss", "tower_slug", "tower_spore"})
                 f.row("tower_enemy", id)["weight"] = 9.0e18;
         },
         "tower_enemy: insufficient candidates or weight overflow"},
    });
}

TEST(TowerConfigValidatorTest, LayoutObstacles) {
    // The pillars layout already has two obstacles, so 10 more make twelve and 11 make thirteen.
    // The extras are single cells in row 3 at columns 10, 12, 14 and so on. The free column
    // between them avoids overlaps and keeps all ground reachable, so only the number matters.
    const auto many = [](int count) {
        return [count](F& f) {
            for (int i = 0; i < count; ++i)
                obstacle(f, "tower_extra_" + std::to_string(i), "tower_pillars", 10 + 2 * i, 3, 1, 1);
        };
    };
    // A rectangle covers x up to x + width - 1. From column 30 a width of 8 ends on 37, while from
    // 31 it ends on 38 and leaves the arena. Downwards, 4 rows from row 12 end on 15, and a fifth
    // enters the reserved band. Sharing a cell is an overlap; sharing an edge is not.
    F::expect_messages({
        {"right edge on column 37", wall(30, 8, 8, 1), ""},
        {"right edge beyond column 37", wall(31, 8, 8, 1), "tower_obstacle: outside arena or reserved area"},
        {"rows 12 to 15", wall(12, 12, 1, 4), ""},
        {"reaching row 16, the reserved band", wall(12, 12, 1, 5),
         "tower_obstacle: outside arena or reserved area"},
        {"left of the arena", wall(1, 8, 2, 1), "tower_obstacle: outside arena or reserved area"},
        {"sharing one corner cell", [](F& f) { obstacle(f, "tower_corner", "tower_pillars", 7, 6, 2, 2); },
         "tower_obstacle: overlapping obstacles"},
        {"touching along an edge", [](F& f) { obstacle(f, "tower_touch", "tower_pillars", 8, 5, 2, 2); }, ""},
        {"overlap across layouts is free",
         [](F& f) { obstacle(f, "tower_over_wall", "tower_pillars", 12, 8, 2, 2); }, ""},
        {"twelve obstacles", many(10), ""},
        {"thirteen obstacles", many(11), "tower_layout: requires 1..12 obstacles"},
        {"a layout without obstacles",
         [](F& f) {
             f.add("tower_layout", "tower_empty", {{"rule_id", "tower_default"}});
         },
         "tower_layout: requires 1..12 obstacles"},
        {"the same rectangles in another order and with other textures",
         [](F& f) {
             // Repeats the two rectangles of tower_pillars, with the east one added first and
             // given its own texture. Neither difference makes the layout new, since only the
             // geometry is compared.
             f.add("tower_layout", "tower_copy", {{"rule_id", "tower_default"}});
             // The texture row is added so that the asset_id below refers to something that exists
             // and no other fault gets in.
             f.add("asset", "asset_rock",
                   {{"kind", "texture"}, {"path", "assets/fixture/asset_texture_fixture.png"}});
             f.add("tower_obstacle", "tower_copy_east",
                   {{"layout_id", "tower_copy"},
                    {"x", 30},
                    {"y", 5},
                    {"width", 2},
                    {"height", 2},
                    {"asset_id", "asset_rock"}});
             obstacle(f, "tower_copy_west", "tower_copy", 6, 5, 2, 2);
         },
         "tower_layout: duplicate geometry"},
        {"the same rectangles under another rule (the fixture's rift layouts)", [](F&) {}, ""},
        {"one layout only",
         [](F& f) {
             // The obstacle goes along with its layout; left behind, it would refer to a layout
             // that is gone.
             f.remove("tower_obstacle", "tower_wall_middle");
             f.remove("tower_layout", "tower_wall");
         },
         "tower_layout: requires at least two different layouts"},
        {"a ring enclosing one cell",
         [](F& f) {
             // Rows 9 and 11 are closed from column 9 to 11, and the two single cells close the
             // sides of row 10. Cell (10, 10) is free but cannot be entered.
             obstacle(f, "ring_top", "tower_wall", 9, 9, 3, 1);
             obstacle(f, "ring_bottom", "tower_wall", 9, 11, 3, 1);
             obstacle(f, "ring_left", "tower_wall", 9, 10, 1, 1);
             obstacle(f, "ring_right", "tower_wall", 11, 10, 1, 1);
         },
         "tower_layout: unreachable ground"},
        {"a corner cell cut off against the border",
         [](F& f) {
             // The arena begins at cell (2, 2). Blocking (3, 2) and (2, 3) cuts that cell off
             // although (3, 3) is free, so a diagonal step does not count as a connection.
             obstacle(f, "pocket_right", "tower_wall", 3, 2, 1, 1);
             obstacle(f, "pocket_below", "tower_wall", 2, 3, 1, 1);
         },
         "tower_layout: unreachable ground"},
    });
}

TEST(TowerConfigValidatorTest, PortalsAndSpawns) {
    F::expect_messages({
        {"a delayed portal, before the marker check",
         [](F& f) {
             // Two faults at once: the delay, and below it a marker used twice. The delay is the
             // one reported, which fixes the order of both checks; the next case has the marker
             // fault alone.
             f.row("extraction_point", "portal_tower_next")["open_after_ms"] = 1;
             f.row("extraction_point", "portal_tower_return")["marker_key"] = "tower_next";
         },
         "tower_rule: floor state controls portal availability"},
        {"tower_next twice", set("extraction_point", "portal_tower_return", "marker_key", "tower_next"),
         "tower_rule: requires return and next portal markers"},
        {"a third portal",
         [](F& f) {
             // Opens without delay and has a marker of its own, so the two required portals are
             // intact and the extra one is what is refused.
             f.add("extraction_point", "portal_tower_extra",
                   {{"map_id", "map_tower"},
                    {"marker_key", "tower_side"},
                    {"open_after_ms", 0},
                    {"channel_ms", 1000}});
         },
         "tower_rule: requires return and next portal markers"},
        {"a missing portal", [](F& f) { f.remove("extraction_point", "portal_tower_next"); },
         "tower_rule: requires return and next portal markers"},
        {"a static spawn on the tower",
         [](F& f) {
             // The row names a monster and a marker as a spawn point on a static map would. On the
             // tower map its mere presence is the fault.
             f.add("spawn_point", "sp_tower",
                   {{"map_id", "map_tower"},
                    {"marker_key", "spawn_x"},
                    {"spawn_kind", "monster"},
                    {"monster_id", "monster_moss"}});
         },
         "tower_rule: static spawns not supported"},
    });
}

// Equal geometry must give equal text, or the duplicate check would miss layouts that list the
// same rectangles differently.
TEST(TowerConfigValidatorTest, SignatureIgnoresOrder) {
    const Json a = {{"x", 6.0}, {"y", 5.0}, {"width", 2.0}, {"height", 2.0}};
    const Json b = {{"x", 30.0}, {"y", 5.0}, {"width", 2.0}, {"height", 1.0}};
    // The parts are sorted as text, so 30 comes before 6 because '3' is less than '6'. The
    // coordinates are stored as floating point but appear as whole numbers, in the order x, y,
    // width, height.
    EXPECT_EQ(TowerConfigValidator::signature({&a, &b}), "30,5,2,1;6,5,2,2");
    EXPECT_EQ(TowerConfigValidator::signature({&b, &a}), TowerConfigValidator::signature({&a, &b}));
}

}  // namespace
}  // namespace game
