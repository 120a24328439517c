#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "audio/raid_audio_probe.h"
#include "director_fixture.h"

namespace game::audio_test {
namespace {

// A forest map of 64 px cells where every cell is open except the listed ones.
class FakeMap : public RaidAudioMap {
public:
    std::optional<Cell> cell_at(engine::Vector2 point) const override {
        if (!point.is_finite()) return std::nullopt;
        return Cell{static_cast<int>(std::floor(point.x / 64.0)), static_cast<int>(std::floor(point.y / 64.0))};
    }
    engine::Vector2 world_at(Cell cell) const override { return {(cell.x + 0.5) * 64.0, (cell.y + 0.5) * 64.0}; }
    double cell_size() const override { return 64.0; }
    bool walkable(Cell cell) const override { return !blocked.count({cell.x, cell.y}); }
    engine::Vector2 switch_position() const override { return beacon; }
    std::vector<Prop> props() const override { return art; }

    std::set<std::pair<int, int>> blocked;
    engine::Vector2 beacon{2000, 2000};
    std::vector<Prop> art;
};

class ProbeTest : public DirectorTest {
protected:
    // A world of `map_id` whose generated map (if any) is a fake controller's, read by the probe
    // through `map`.
    RaidWorld& forest_world(const char* map_id = "map_forest") {
        generated_world(map_id);
        probe.map_reader = [this](const RaidWorld&) {
            auto copy = std::make_unique<FakeMap>(map);
            return std::unique_ptr<RaidAudioMap>(std::move(copy));
        };
        return *world;
    }

    const AudioRuleDef& rule() const { return *catalog->get<AudioRuleDef>("audio_default"); }

    RaidAudioProbe probe;
    FakeMap map;
};

TEST_F(ProbeTest, ThreatsAreLivingEnemiesWithinTheRadiusCountedAgainstTheThreshold) {
    RaidWorld& w = static_world();
    w.place_player({100, 300});
    probe.bind_world(w);
    EXPECT_FALSE(probe.on_forest());
    EXPECT_FALSE(probe.sample(w, rule()).threat);

    const struct {
        engine::Vector2 at;
        bool alive;
        bool threat_after;  // with every enemy so far
    } enemies[] = {
        {{300, 300}, true, false},    // exactly 200 px away: one threat of the two needed
        {{100, 501}, true, false},    // 201 px: too far
        {{150, 300}, false, false},   // dying: not a threat
        {{100, 160}, true, true},     // the second threat
    };
    for (const auto& e : enemies) {
        EnemyRecord* enemy = w.find_enemy(w.spawn_enemy("monster_moss", e.at));
        ASSERT_NE(enemy, nullptr);
        enemy->alive = e.alive;
        EXPECT_EQ(probe.sample(w, rule()).threat, e.threat_after) << e.at.x << "," << e.at.y;
    }
    const AudioSnapshot off_forest = probe.sample(w, rule());
    EXPECT_EQ(off_forest.canopy, 0.0);
    EXPECT_EQ(off_forest.spore, 0.0);
    EXPECT_EQ(off_forest.position, w.player_position());
    EXPECT_EQ(off_forest.spore_position, w.player_position());
}

TEST_F(ProbeTest, ExtractionIsAChannelUnderWayOrLittleTimeLeftButOnFloorsOnlyTheChannel) {
    const struct {
        const char* map_id;
        double remaining;
        double progress;
        bool extract;
    } cases[] = {
        {"map_test", 30.0, 0.0, false},  {"map_test", 8.0, 0.0, true},  {"map_test", 8.01, 0.0, false},
        {"map_test", 0.0, 0.0, true},    {"map_test", 30.0, 0.1, true}, {"map_tower", 0.0, 0.0, false},
        {"map_tower", 0.0, 0.5, true},   {"map_forest", 7.5, 0.0, true},
    };
    for (const auto& c : cases) {
        RaidWorld& w = std::string(c.map_id) == "map_test" ? static_world() : forest_world(c.map_id);
        probe.bind_world(w);
        // The raid clock where `remaining` seconds are left (none on the untimed floors).
        w.session()->raid.elapsed = w.time_limit_seconds() - c.remaining;
        w.step(0.0);
        w.extraction().progress = c.progress;
        EXPECT_EQ(probe.sample(w, rule()).extract, c.extract) << c.map_id << " " << c.remaining << " " << c.progress;
    }
}

TEST_F(ProbeTest, CanopyIsTheNearnessOfTheClosestBlockedCellAroundThePlayer) {
    // The player stands in the centre of cell (10, 10).
    const engine::Vector2 p{10.5 * 64, 10.5 * 64};
    const struct {
        std::set<std::pair<int, int>> blocked;
        double canopy;
    } cases[] = {
        {{}, 0.0},
        {{{11, 10}}, 1.0 - 64.0 / 192.0},                         // next door
        {{{12, 12}}, 1.0 - std::sqrt(2.0) * 128.0 / 192.0},        // corner of the 5 x 5 block
        {{{12, 12}, {10, 9}}, 1.0 - 64.0 / 192.0},                 // the nearest counts
        {{{13, 10}}, 0.0},                                         // outside the block
        {{{10, 10}}, 1.0},                                         // the player's own cell
    };
    for (const auto& c : cases) {
        map.blocked = c.blocked;
        RaidWorld& w = forest_world();
        probe.bind_world(w);
        ASSERT_TRUE(probe.on_forest());
        w.place_player(p);
        EXPECT_NEAR(probe.sample(w, rule()).canopy, c.canopy, 1e-9) << c.blocked.size();
    }

    // Floors are no forest, even with a map controller.
    map.blocked = {{11, 10}};
    RaidWorld& tower = forest_world("map_tower");
    probe.bind_world(tower);
    tower.place_player(p);
    EXPECT_FALSE(probe.on_forest());
    EXPECT_EQ(probe.sample(tower, rule()).canopy, 0.0);
}

TEST_F(ProbeTest, SporeGlowComesFromTheBeaconAndTheCyanMushroomsWithinReach) {
    map.beacon = {400, 100};
    map.art = {{"mushroom_cyan", {100, 250}}, {"mushroom_red", {100, 110}}, {"mushroom_cyan", {160, 100}},
               {"mushroom_cyan", {100, 100}}};
    RaidWorld& w = forest_world();
    probe.bind_world(w);
    EXPECT_EQ(probe.spore_points(),
              (std::vector<engine::Vector2>{{400, 100}, {100, 250}, {160, 100}, {100, 100}}));

    w.place_player({100, 100});
    AudioSnapshot s = probe.sample(w, rule());
    EXPECT_DOUBLE_EQ(s.spore, 1.0);  // standing on a mushroom
    EXPECT_EQ(s.spore_position, (engine::Vector2{100, 100}));

    w.place_player({100, 10});  // 90 px from (100, 100), the red one does not glow
    s = probe.sample(w, rule());
    EXPECT_NEAR(s.spore, 1.0 - 90.0 / 300.0, 1e-12);
    EXPECT_EQ(s.spore_position, (engine::Vector2{100, 100}));

    w.place_player({700, 100});  // exactly 300 px from the beacon: out of reach
    s = probe.sample(w, rule());
    EXPECT_EQ(s.spore, 0.0);
    EXPECT_EQ(s.spore_position, w.player_position());

    // A new world forgets the old points; a map the probe cannot read has none.
    probe.map_reader = [](const RaidWorld&) { return std::unique_ptr<RaidAudioMap>(); };
    probe.bind_world(w);
    EXPECT_TRUE(probe.spore_points().empty());
    EXPECT_FALSE(probe.on_forest());
}

}  // namespace
}  // namespace game::audio_test
