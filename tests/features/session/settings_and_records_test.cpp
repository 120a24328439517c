/*
 * Checks how a game session stores player settings, the departure map and the highest floors
 * reached. The tests start a session through the shared fixture, change the profile or the raid
 * state, call a setter, and compare the outcome with the live profile, the saved file or both. A
 * changed pack has to be loaded before the session starts. Some tests also count notifications,
 * because saving and notifying are separate effects: a new tower record is saved without one, a
 * new rift record with one.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/session/game_session.h"
#include "session_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::SessionTest;

using SettingsTest = SessionTest;

TEST_F(SettingsTest, EverySettingIsStoredWithinItsTypeAndRange) {
    const Json layout = {{"move", {0.1, 0.8}},    {"attack", {0.9, 0.8}}, {"skill", {0.8, 0.7}},
                         {"interact", {0.8, 0.5}}, {"bag", {0.8, 0.3}},    {"settings", {0.95, 0.3}},
                         {"map", {0.9, 0.1}}};
    // The numeric rows sit on the edges of the ranges: 0 and 1 for volume, 0.75 and 1.5 for
    // hud_scale. A whole number is accepted where a real is expected, and control_layout may be an
    // empty object or a full set of positions.
    const struct {
        const char* key;
        Json value;
    } accepted[] = {
        {"volume", 0.0},         {"volume", 1},           {"hud_scale", 0.75},           {"hud_scale", 1.5},
        {"music_volume", 0.3},   {"sfx_volume", 1.0},     {"reduced_motion", true},      {"fixed_joystick", false},
        {"skip_summon_animation", true}, {"control_layout", Json::object()}, {"control_layout", layout},
    };
    auto session = started();
    for (const auto& c : accepted) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        ASSERT_TRUE(session->set_setting(c.key, c.value)) << session->last_error();
        EXPECT_EQ(session->profile()["settings"][c.key], c.value);
        EXPECT_EQ(stored()["settings"][c.key], c.value);
    }
}

TEST_F(SettingsTest, AValueOfTheWrongTypeOrRangeIsNotStored) {
    // These values lie just outside the limits or have the wrong type. NaN needs its own row
    // because it compares false with both bounds, so a check for "too small or too large" would
    // let it through. Numbers do not stand in for booleans, and a layout that places one control
    // alone is refused.
    const struct {
        const char* key;
        Json value;
    } refused[] = {
        {"volume", 1.2},
        {"volume", -0.1},
        {"volume", std::nan("")},
        {"volume", "0.5"},
        {"hud_scale", 0.7},
        {"hud_scale", 1.6},
        {"music_volume", 2},
        {"sfx_volume", nullptr},
        {"reduced_motion", "yes"},
        {"fixed_joystick", 1},
        {"skip_summon_animation", 0},
        {"control_layout", {{"move", {0.5, 0.5}}}},
        {"control_layout", Json::array()},
    };
    auto session = started();
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        expect_refused(*session, [&] { return session->set_setting(c.key, c.value); }, "档案数据无效，未保存");
    }
    // Unknown keys get a different message from bad values. "settings" names the object that holds
    // the settings and "Volume" differs from a real key in case alone; neither is accepted.
    for (const char* key : {"brightness", "", "settings", "Volume"}) {
        SCOPED_TRACE(key);
        expect_refused(*session, [&] { return session->set_setting(key, true); }, "未知设置");
    }
}

TEST_F(SettingsTest, SettingsMayChangeDuringARaid) {
    auto session = started();
    edit(*session, mark_in_raid);
    ASSERT_TRUE(session->set_setting("reduced_motion", true)) << session->last_error();
    EXPECT_EQ(stored()["settings"]["reduced_motion"], true);
}

TEST_F(SettingsTest, TheDepartureMapIsOneOfThreeInThePack) {
    auto session = started();
    EXPECT_EQ(session->selected_map(), "map_forest") << "absent means the forest";

    // Comparing the whole file before and after shows that choosing the current map succeeds
    // without a write that alters it.
    const std::string bytes = *files->contents(path);
    int changes = 0;
    session->changed.connect([&] { ++changes; });
    EXPECT_TRUE(session->select_map("map_forest"));
    EXPECT_EQ(*files->contents(path), bytes) << "the selected map is not written again";
    EXPECT_EQ(changes, 0);

    expect_refused(*session, [&] { return session->select_map("map_test"); }, "地图不可用");
    expect_refused(*session, [&] { return session->select_map("map_ghost"); }, "地图不可用");
    ASSERT_TRUE(session->select_map("map_rift")) << session->last_error();
    EXPECT_EQ(session->selected_map(), "map_rift");
    EXPECT_EQ(stored()["selected_map_id"], "map_rift");
    EXPECT_EQ(changes, 1);

    edit(*session, mark_in_raid);
    expect_refused(*session, [&] { return session->select_map("map_tower"); }, "对局中不能更换出发地图");
    // Even during a raid an unavailable map gets the "unavailable" message, so availability is
    // judged before the raid.
    expect_refused(*session, [&] { return session->select_map("map_test"); }, "地图不可用");
}

TEST_F(SettingsTest, AMapMissingFromThePackCannotBeChosen) {
    auto pack = session_test::session_pack();
    Json& maps = pack.rows("map");
    for (auto it = maps.begin(); it != maps.end(); ++it) {
        if ((*it)["id"] == "map_tower") {
            maps.erase(it);
            // Erasing invalidates the iterator, so the loop has to stop here.
            break;
        }
    }
    load_pack(pack);
    auto session = started();
    expect_refused(*session, [&] { return session->select_map("map_tower"); }, "地图不可用");
}

TEST_F(SettingsTest, FloorRecordsNeedARaidOnTheirMapAndAFloorInRange) {
    auto session = started();
    EXPECT_EQ(session->highest_tower_floor(), 0);
    EXPECT_EQ(session->highest_rift_floor(), 0);
    // These build the callables that expect_refused runs later. The floor is captured by value
    // because the parameter is gone once the outer lambda returns.
    const auto tower = [&](std::int64_t n) { return [&, n] { return session->record_tower_floor(n); }; };
    const auto rift = [&](std::int64_t n) { return [&, n] { return session->record_rift_floor(n); }; };

    expect_refused(*session, tower(1), "无效的到达层数");  // no raid
    expect_refused(*session, rift(1), "裂隙试炼层数无效");
    session->raid.active = false;
    // The right map is not enough while the raid is inactive.
    session->raid.map_id = "map_tower";
    expect_refused(*session, tower(1), "无效的到达层数");

    session->raid.active = true;
    session->raid.map_id = "map_tower";
    // 2147483648 is one more than a signed 32-bit integer can hold; the largest accepted floor,
    // 2147483647, is tested with the tower record.
    for (const std::int64_t n : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{2147483648}}) {
        SCOPED_TRACE(n);
        expect_refused(*session, tower(n), "无效的到达层数");
    }
    expect_refused(*session, rift(2), "裂隙试炼层数无效");

    session->raid.active = true;
    session->raid.map_id = "map_rift";
    // Floor 2 would be valid in the tower, so the refusal comes from the map.
    expect_refused(*session, tower(2), "无效的到达层数");
    expect_refused(*session, rift(0), "裂隙试炼层数无效");
}

TEST_F(SettingsTest, TheTowerRecordOnlyRisesAndIsSavedQuietly) {
    auto session = started();
    session->raid.active = true;
    session->raid.map_id = "map_tower";
    int changes = 0;
    session->changed.connect([&] { ++changes; });

    ASSERT_TRUE(session->record_tower_floor(5)) << session->last_error();
    EXPECT_EQ(session->highest_tower_floor(), 5);
    EXPECT_EQ(stored()["highest_tower_floor"], 5);
    EXPECT_EQ(changes, 0) << "the tower's save sends no notification";

    const std::string bytes = *files->contents(path);
    // A floor at or below the record counts as success but leaves the file as it is: after 5,
    // neither 3 nor 5 changes a byte.
    EXPECT_TRUE(session->record_tower_floor(3));
    EXPECT_TRUE(session->record_tower_floor(5));
    EXPECT_EQ(*files->contents(path), bytes);
    EXPECT_EQ(session->highest_tower_floor(), 5);

    ASSERT_TRUE(session->record_tower_floor(2147483647));
    EXPECT_EQ(stored()["highest_tower_floor"], 2147483647);
}

TEST_F(SettingsTest, TheRiftRecordRisesWithANotification) {
    auto session = started();
    session->raid.active = true;
    session->raid.map_id = "map_rift";
    int changes = 0;
    session->changed.connect([&] { ++changes; });
    ASSERT_TRUE(session->record_rift_floor(2)) << session->last_error();
    EXPECT_EQ(session->highest_rift_floor(), 2);
    EXPECT_EQ(stored()["highest_rift_floor"], 2);
    EXPECT_EQ(changes, 1);
    // Floor 1 is below the record of 2, so the call succeeds with no second notification.
    EXPECT_TRUE(session->record_rift_floor(1));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(session->highest_tower_floor(), 0);
}

}  // namespace
}  // namespace game
