// The stage's own steps: world drop lifetimes, required rows, enemy scaling weights, rewarded
// ads and sign-in, asset resources and the markers of static maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/validation_fixture.h"

namespace game {
namespace {

using engine::Json;
using fixture::ValidationFixture;
using F = ValidationFixture;

// The fixture's common drop lives for 60000 ms. Fading and off-screen time may use all of it, so
// 60000 passes and 60001 is the smallest value refused.
TEST(StageRulesTest, WorldDropLifetimes) {
    F::expect_messages({
        {"fade equal to the lifetime",
         [](F& f) { f.row("world_drop", "world_drop_common")["fade_ms"] = 60000; }, ""},
        {"fade one millisecond longer",
         [](F& f) { f.row("world_drop", "world_drop_common")["fade_ms"] = 60001; },
         "world_drop: fade_ms exceeds lifetime_ms"},
        {"off-screen time longer",
         [](F& f) { f.row("world_drop", "world_drop_common")["offscreen_lifetime_ms"] = 60001; },
         "world_drop: offscreen_lifetime_ms exceeds lifetime_ms"},
        {"both longer: off-screen time first",
         [](F& f) {
             // Both times are too long, and the expected text names the off-screen one. This holds
             // the order of the two checks, whichever column is written first here.
             Json& drop = f.row("world_drop", "world_drop_common");
             drop["offscreen_lifetime_ms"] = 70000;
             drop["fade_ms"] = 70000;
         },
         "world_drop: offscreen_lifetime_ms exceeds lifetime_ms"},
        {"a later row, named by no item",
         [](F& f) {
             // The check must cover the whole table, not just its first row or the rows that items
             // refer to. Off-screen time 50 fits into the lifetime of 100, so the fade of 101, one
             // too long, is the only fault.
             f.add("world_drop", "world_drop_late",
                   {{"lifetime_ms", 100}, {"offscreen_lifetime_ms", 50}, {"fade_ms", 101}});
         },
         "world_drop: fade_ms exceeds lifetime_ms"},
    });
}

// A required row is looked up by its id. The first case renames the row instead of removing it, so
// the table is not empty and a check on the number of rows would miss the fault.
TEST(StageRulesTest, RequiredRows) {
    F::expect_messages({
        {"no scaling_default",
         [](F& f) { f.row("enemy_scaling", "scaling_default")["id"] = "scaling_other"; },
         "enemy_scaling: missing required row scaling_default"},
        {"neither scaling nor performance row: scaling reported",
         [](F& f) {
             // Two required rows are gone at once, which pins the order in which tables are
             // searched: scaling before performance.
             f.remove("enemy_scaling", "scaling_default");
             f.remove("enemy_performance", "performance_default");
         },
         "enemy_scaling: missing required row scaling_default"},
        {"no ad_gems: the required row comes before any placement rule",
         [](F& f) {
             f.remove("rewarded_ad", "ad_gems");
             // A makeup placement that grants gems is a fault of its own, with its own message. It
             // is added here to show that the missing ad_gems is reported before any placement is
             // looked at.
             f.row("rewarded_ad", "ad_sign_in")["gem_reward"] = 5;
         },
         "rewarded_ad: missing required row ad_gems"},
    });
}

// The sum of the weights is compared with 1 within a small tolerance, as decimal fractions are
// seldom exact in binary. The cases place that tolerance between half a millionth, which passes in
// both directions, and two millionths, which fails.
TEST(StageRulesTest, EnemyScalingWeights) {
    // Replaces only speed_weight, and so relies on the fixture's other three weights adding up to
    // 0.75: 0.2500005 makes a sum of 1.0000005, and 0.250002 makes 1.000002. If the fixture's
    // weights change, these numbers must change too.
    const auto weights = [](double last) {
        return [last](F& f) { f.row("enemy_scaling", "scaling_default")["speed_weight"] = last; };
    };
    F::expect_messages({
        {"one plus half a millionth", weights(0.2500005), ""},
        {"one minus half a millionth", weights(0.2499995), ""},
        {"one plus two millionths", weights(0.250002), "enemy_scaling: weights must sum to 1"},
        {"one minus two millionths", weights(0.249998), "enemy_scaling: weights must sum to 1"},
        {"a second row with wrong weights",
         [](F& f) {
             // Adds up to 1.5, while scaling_default stays correct, so the check has to reach rows
             // beyond the required one.
             f.add("enemy_scaling", "scaling_hard",
                   {{"attack_weight", 0.5},
                    {"health_weight", 0.5},
                    {"defense_weight", 0.5},
                    {"speed_weight", 0}});
         },
         "enemy_scaling: weights must sum to 1"},
    });
}

// Placements are tested first for a reward that fits their kind, then the sign-in rule, then the
// seven reward days. The duplicate day turns day 4 into a second day 3. That also leaves day 4
// without a reward, yet the duplicate is what gets reported.
TEST(StageRulesTest, RewardedAdsAndSignIn) {
    F::expect_messages({
        {"a gem placement granting nothing", [](F& f) { f.row("rewarded_ad", "ad_gems")["gem_reward"] = 0; },
         "rewarded_ad/ad_gems: reward does not match its purpose"},
        {"a makeup placement granting gems",
         [](F& f) { f.row("rewarded_ad", "ad_sign_in")["gem_reward"] = 5; },
         "rewarded_ad/ad_sign_in: reward does not match its purpose"},
        {"ad_gems as a makeup placement",
         [](F& f) {
             // Kind and reward change together. A makeup placement with 0 gems is consistent in
             // itself, so the message can only come from the rule that ad_gems must grant gems.
             // Leaving the gems in place would add a second fault.
             Json& ad = f.row("rewarded_ad", "ad_gems");
             ad["reward_kind"] = "sign_in_makeup";
             ad["gem_reward"] = 0;
         },
         "rewarded_ad/ad_gems: must grant gems"},
        {"two sign-in rules",
         [](F& f) {
             // The second rule has a seven-day cycle and a valid makeup placement, so it is
             // refused only because there are two.
             f.add("sign_in_rule", "sign_in_second", {{"cycle_days", 7}, {"makeup_ad_id", "ad_sign_in"}});
         },
         "sign_in_rule: requires one sign_in_default rule with a seven-day cycle"},
        {"a sign-in rule of another id",
         [](F& f) { f.row("sign_in_rule", "sign_in_default")["id"] = "sign_in_other"; },
         "sign_in_rule: requires one sign_in_default rule with a seven-day cycle"},
        {"a six-day cycle", [](F& f) { f.row("sign_in_rule", "sign_in_default")["cycle_days"] = 6; },
         "sign_in_rule: requires one sign_in_default rule with a seven-day cycle"},
        {"makeup from the gem placement",
         [](F& f) { f.row("sign_in_rule", "sign_in_default")["makeup_ad_id"] = "ad_gems"; },
         "sign_in_rule: makeup_ad_id must reference a makeup placement"},
        {"makeup placement in another timezone",
         [](F& f) { f.row("rewarded_ad", "ad_sign_in")["reset_utc_offset_minutes"] = 0; },
         "sign_in_rule: makeup placement and sign-in timezones must match"},
        {"a second reward for day 3", [](F& f) { f.row("sign_in_reward", "sign_in_day_4")["day"] = 3; },
         "sign_in_reward: day must be unique and in range 1..7"},
        {"a day outside the week", [](F& f) { f.row("sign_in_reward", "sign_in_day_7")["day"] = 8; },
         "sign_in_reward: day must be unique and in range 1..7"},
        {"an empty reward",
         [](F& f) {
             // Both currencies must be zero for the reward to count as empty; the next case
             // restores a single gem and passes.
             Json& reward = f.row("sign_in_reward", "sign_in_day_2");
             reward["coins"] = 0;
             reward["gems"] = 0;
         },
         "sign_in_reward: reward must be nonnegative and nonempty"},
        {"gems alone are a reward",
         [](F& f) {
             Json& reward = f.row("sign_in_reward", "sign_in_day_2");
             reward["coins"] = 0;
             reward["gems"] = 1;
         },
         ""},
        {"six days", [](F& f) { f.remove("sign_in_reward", "sign_in_day_7"); },
         "sign_in_reward: all seven days are required"},
    });
}

// A resource is judged in steps: the form of its path, then whether a file exists there, then
// whether its content has the kind the row claims, and for a scene the type of its root. Each step
// has its own message, so a case must pass the earlier steps to reach the one it tests.
TEST(StageRulesTest, AssetResources) {
    const std::string texture = "assets/fixture/asset_texture_fixture.png";
    // Takes and captures the text by value, since the change runs after this call has returned.
    const auto path = [](std::string value) {
        return [value](F& f) { f.row("asset", "asset_texture_fixture")["path"] = value; };
    };
    // Two dots are refused anywhere in a path, even inside a file name such as a..b.png where they
    // do not climb to a parent. Content counts more than the ending: a .png holding plain text is
    // no texture.
    F::expect_messages({
        {"a parent segment", path("assets/../x.png"),
         "asset/asset_texture_fixture: invalid resource path assets/../x.png"},
        {"two dots inside a name", path("assets/a..b.png"),
         "asset/asset_texture_fixture: invalid resource path assets/a..b.png"},
        {"a backslash", path("assets\\x.png"),
         "asset/asset_texture_fixture: invalid resource path assets\\x.png"},
        {"an absolute path", path("/assets/x.png"),
         "asset/asset_texture_fixture: invalid resource path /assets/x.png"},
        {"a doubled slash", path("assets//x.png"),
         "asset/asset_texture_fixture: invalid resource path assets//x.png"},
        {"a well-formed path with nothing behind it", path("assets/none.png"),
         "asset/asset_texture_fixture: missing resource assets/none.png"},
        {"a texture whose file holds a scene", path("assets/fixture/asset_scene_fixture.scene.json"),
         "asset/asset_texture_fixture: expected texture"},
        {"a texture file whose bytes are no image",
         [texture](F& f) { f.inspector.add_file(texture, "not an image"); },
         "asset/asset_texture_fixture: expected texture"},
        {"a scene whose file is a texture",
         [texture](F& f) { f.row("asset", "asset_scene_fixture")["path"] = texture; },
         "asset/asset_scene_fixture: expected scene"},
        {"a scene file that does not parse",
         [](F& f) {
             // The closing brace is left out on purpose. The text names a 2D root, but as it does
             // not parse it is not accepted as a scene at all.
             f.inspector.add_file("assets/fixture/asset_scene_fixture.scene.json", "{\"type\": \"node2d\"");
         },
         "asset/asset_scene_fixture: expected scene"},
        {"a scene whose root is not a 2D node",
         [](F& f) {
             // This one parses and counts as a scene, so it gets past the kind check and is
             // refused for its root. The message differs from that of the broken file above.
             f.set_scene("assets/fixture/asset_scene_fixture.scene.json",
                         {{"type", "node"}, {"name", "root"}});
         },
         "asset/asset_scene_fixture: fixture scene root must be node2d"},
        {"a sprite root is a 2D node",
         [](F& f) {
             // The root need not be literally node2d. A sprite is accepted as a kind of 2D node,
             // so comparing the type name alone would break this case.
             f.set_scene("assets/fixture/asset_scene_fixture.scene.json",
                         {{"type", "sprite"}, {"name", "root"}});
         },
         ""},
    });
}

// Markers of a static map obey two rules. The scene must hold exactly one player_start, and each
// marker named by a spawn or extraction point must exist once and belong to one point only. The
// first cases change the scene and the later ones change the table rows, so each side is tested
// against a valid other side.
TEST(StageRulesTest, StaticMapMarkers) {
    const std::string path = "assets/fixture/scene_static.scene.json";
    // Builds the whole scene anew from the given children, so a variant must list all the markers
    // the rows need, not just the one it is about. Path and children are copied into the change,
    // which runs later.
    const auto scene = [path](Json children) {
        return [path, children](F& f) {
            f.set_scene(path, {{"type", "node2d"}, {"name", "static_map"}, {"children", children}});
        };
    };
    const auto m = [](const char* name, const Json& metadata = Json::object()) {
        return F::marker(name, 0, 0, metadata);
    };
    // Holds the markers that the fixture's spawn and extraction points ask for, but no
    // player_start. It is the base of most variants below, which work on copies so that it stays
    // as it is.
    const Json points = {m("spawn_moss"), m("spawn_chest"), m("exit_gate")};
    Json two_starts = points;
    two_starts.push_back(m("player_start"));
    // Its node name differs, but marker_key makes it count as player_start, giving two with the
    // marker above.
    two_starts.push_back(m("start_again", {{"marker_key", "player_start"}}));
    Json nested = points;
    nested.push_back({{"type", "node2d"}, {"name", "props"}, {"children", {m("player_start")}}});
    Json start_not_marker = points;
    // Has the right name but is a plain node2d, so the number of player_start markers stays at
    // zero.
    start_not_marker.push_back({{"type", "node2d"}, {"name", "player_start"}});
    // The second marker is named spawn_moss but answers to exit_gate. The scene therefore offers
    // player_start, exit_gate and spawn_chest, and the lookup of spawn_moss finds nothing.
    Json keyed = {m("player_start"), m("spawn_moss", {{"marker_key", "exit_gate"}}), m("spawn_chest")};
    Json spawn_twice = points;
    spawn_twice.push_back(m("player_start"));
    // The second spawn_moss sits one level deeper, so it is found only if duplicates are counted
    // over the whole tree and not among siblings.
    spawn_twice.push_back({{"type", "node2d"}, {"name", "props"}, {"children", {m("spawn_moss")}}});
    F::expect_messages({
        {"no player_start", scene(points), "map/map_static: requires exactly one player_start marker"},
        {"two player_start markers, one by its key", scene(two_starts),
         "map/map_static: requires exactly one player_start marker"},
        {"a player_start deeper in the tree counts", scene(nested), ""},
        {"a node named player_start that is no marker", scene(start_not_marker),
         "map/map_static: requires exactly one player_start marker"},
        {"a marker counts under its marker_key, not its name", scene(keyed),
         "spawn_point/sp_moss: marker spawn_moss must exist exactly once"},
        {"a point's marker twice in the scene", scene(spawn_twice),
         "spawn_point/sp_moss: marker spawn_moss must exist exactly once"},
        {"a spawn point on player_start",
         [](F& f) { f.row("spawn_point", "sp_moss")["marker_key"] = "player_start"; },
         "spawn_point/sp_moss: marker player_start is assigned twice"},
        {"an exit on a spawn point's marker",
         [](F& f) { f.row("extraction_point", "exit_static")["marker_key"] = "spawn_chest"; },
         "extraction_point/exit_static: marker spawn_chest is assigned twice"},
        {"a second exit on the same marker",
         [](F& f) {
             // The marker exists once in the scene, so only its double use is wrong. The message
             // names the row that comes second, not the one that took the marker first.
             f.add("extraction_point", "exit_static_b",
                   {{"map_id", "map_static"},
                    {"marker_key", "exit_gate"},
                    {"open_after_ms", 0},
                    {"channel_ms", 1000}});
         },
         "extraction_point/exit_static_b: marker exit_gate is assigned twice"},
        {"a point whose marker the scene lacks",
         [](F& f) { f.row("extraction_point", "exit_static")["marker_key"] = "exit_far"; },
         "extraction_point/exit_static: marker exit_far must exist exactly once"},
    });
}

}  // namespace
}  // namespace game
