#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "app/forest_audio_map.h"
#include "audio/audio_director.h"
#include "engine/core/package_files.h"
#include "engine/sdl/audio_device.h"
#include "features/raid/map/raid_map.h"
#include "features/raid/views/forest_prop_manifest.h"
#include "features/raid/views/raid_world_node.h"
#include "shell_fixture.h"

namespace game::shell_test {
namespace {

constexpr const char* SEED = "audio-forest";
constexpr const char* GLOWING = "mushroom_cyan";

// The shell with the dummy sound device, on the shipped pack with a picture for every forest prop
// (so the art places its props), camp and result pages that build nothing.
class ForestAudioTest : public ShellTest {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string error;
        platform.device = engine::AudioDevice::open(error, 11025, 1);
        if (!platform.device) GTEST_SKIP() << "no audio device: " << error;
        engine::PackageFiles files(SLIME_SOURCE_ROOT);
        std::string text;
        ForestPropManifest manifest;
        ASSERT_TRUE(files.read(ForestPropManifest::PATH, text));
        ASSERT_TRUE(manifest.parse(text)) << manifest.last_error;
        for (const auto& [key, entry] : manifest.entries) platform.pictures.add(entry.path, {100, 120});
    }

    // A raid on `map` (seeded), its page shown and its switch over.
    GameApp& in_raid(const std::string& map = "map_forest") {
        GameApp& shell = start({"--raid-map=" + map, std::string("--map-seed=") + SEED}, [](GameApp& a) {
            for (PageKind kind : {PageKind::LOBBY, PageKind::RESULT}) a.register_page(kind, [](GameShell&, engine::Control&, PageKind) {});
        });
        shell.show_page(PageKind::LOBBY, true);
        frames(1);
        shell.start_raid();
        for (int i = 0; i < 60 && shell.transitioning(); ++i) frames(1);
        EXPECT_EQ(shell.audio()->scene(), AudioDirector::Scene::RAID);
        EXPECT_FALSE(shell.transitioning());
        return shell;
    }

    RaidMap& forest() const { return *dynamic_cast<RaidMap*>(app->world()->random_map()); }
    const ForestArt& art() const { return *app->world_node()->map_view()->art(); }
    std::vector<engine::Vector2> glowing() const {
        std::vector<engine::Vector2> feet;
        for (const ForestProp& prop : art().props) {
            if (prop.key == GLOWING) feet.push_back(prop.foot);
        }
        return feet;
    }
    void place_player(engine::Vector2 point) const {
        app->world()->place_player(point);
    }
    double target(std::string_view id) const { return app->audio()->voice(id)->target; }
    double gain(std::string_view id) const { return app->audio()->voice(id)->gain; }
};

// The map the audio hears is a copy taken at raid start: the same cells as the raid's grid, the
// switch and the art's props, still answering once the raid and its art are gone.
TEST_F(ForestAudioTest, TheHeardMapIsTheRaidsGridAndArtAndOutlivesThem) {
    GameApp& shell = in_raid();
    ASSERT_NE(shell.world_node(), nullptr);
    ASSERT_NE(shell.world_node()->map_view(), nullptr);
    const RaidMap& map = forest();
    ASSERT_FALSE(art().props.empty()) << art().last_error;

    // The probe bound to it at raid start: the switch, then every glowing mushroom of the art.
    std::vector<engine::Vector2> expected{map.switch_position};
    for (const engine::Vector2& foot : glowing()) expected.push_back(foot);
    ASSERT_GT(expected.size(), 1u);
    EXPECT_TRUE(shell.audio()->probe().on_forest());
    EXPECT_EQ(shell.audio()->probe().spore_points(), expected);

    const RaidAudioProbe::MapReader reader = ForestAudioMap::reader(shell.world_node());
    std::unique_ptr<RaidAudioMap> heard = reader(*shell.world());
    ASSERT_NE(heard, nullptr);
    // What the raid says now, to compare with the copy once the raid has gone.
    struct Probe {
        Cell cell;
        bool walkable;
        engine::Vector2 centre;
    };
    std::vector<Probe> cells;
    const Cell start = *map.view->cell_at(shell.world()->player_position());
    for (int dy = -6; dy <= 6; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
            const Cell cell{start.x + dx, start.y + dy};
            cells.push_back({cell, map.view->walkable(cell), map.view->world_at(cell)});
        }
    }
    const double cell_size = map.view->cell_size;
    const engine::Vector2 switch_position = map.switch_position;
    const engine::Vector2 odd_point{-0.5 * cell_size, 3.5 * cell_size};
    const std::optional<Cell> odd_cell = map.view->cell_at(odd_point);
    std::vector<RaidAudioMap::Prop> props;
    for (const ForestProp& prop : art().props) props.push_back({prop.key, prop.foot});

    // A reader asked about another world hears nothing; the raid then ends and its node goes.
    RaidWorld other(shell.world_node()->world().resources());
    EXPECT_EQ(reader(other), nullptr);
    shell.show_page(PageKind::LOBBY, true);
    frames(2);
    ASSERT_EQ(shell.world(), nullptr);
    EXPECT_FALSE(shell.audio()->probe().on_forest());
    EXPECT_TRUE(shell.audio()->probe().spore_points().empty());

    EXPECT_EQ(heard->cell_size(), cell_size);
    EXPECT_EQ(heard->switch_position(), switch_position);
    EXPECT_EQ(heard->cell_at(odd_point), odd_cell);
    EXPECT_EQ(heard->cell_at({std::numeric_limits<double>::quiet_NaN(), 0.0}), std::nullopt);
    int walls = 0;
    for (const Probe& p : cells) {
        EXPECT_EQ(heard->walkable(p.cell), p.walkable) << p.cell.x << "," << p.cell.y;
        EXPECT_EQ(heard->world_at(p.cell), p.centre);
        walls += p.walkable ? 0 : 1;
    }
    EXPECT_GT(walls, 0) << "the block shows walls and open cells";
    const std::vector<RaidAudioMap::Prop> kept = heard->props();
    ASSERT_EQ(kept.size(), props.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].key, props[i].key);
        EXPECT_EQ(kept[i].foot, props[i].foot);
    }
}

// Only a forest raid is heard as a forest: static maps and tower floors have no canopy or glow.
struct MapCase {
    const char* map;
    bool forest;
};

class ForestAudioMapsTest : public ForestAudioTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(ForestAudioMapsTest, OnlyAForestRaidHasCanopyAndGlow) {
    const MapCase& c = GetParam();
    GameApp& shell = in_raid(c.map);
    ASSERT_NE(shell.world(), nullptr);
    EXPECT_EQ(shell.audio()->probe().on_forest(), c.forest);
    EXPECT_EQ(shell.audio()->probe().spore_points().empty(), !c.forest);
    EXPECT_EQ(ForestAudioMap::read(*shell.world(), nullptr) != nullptr, c.forest);
}

INSTANTIATE_TEST_SUITE_P(Maps, ForestAudioMapsTest,
                         ::testing::Values(MapCase{"map_test", false}, MapCase{"map_tower", false},
                                           MapCase{"map_forest", true}),
                         [](const auto& info) { return std::string(info.param.map); });

// A 30 s forest raid through the shell at 60 Hz on a fixed seed. The player stands at the start,
// by a wall at 2 s, on a glowing mushroom at 3.5 s, on the switch with three moss around at 5 s;
// the moss die at 6 s; the player stands in the north exit at 20 s and is out once its channel
// has run.
TEST_F(ForestAudioTest, AThirtySecondForestRaidFollowsWallsGlowPressureAndTheExit) {
    GameApp& shell = in_raid();
    ASSERT_NE(shell.world(), nullptr);
    AudioDirector& audio = *shell.audio();
    ASSERT_TRUE(audio.rule());
    const AudioRuleDef& rule = *audio.rule();
    RaidWorld& w = *shell.world();
    RaidMap& map = forest();
    const std::vector<engine::Vector2> mushrooms = glowing();
    ASSERT_FALSE(mushrooms.empty()) << art().last_error;
    std::vector<engine::Vector2> spore_points{map.switch_position};
    spore_points.insert(spore_points.end(), mushrooms.begin(), mushrooms.end());
    const auto nearest_spore = [&](engine::Vector2 p) {
        double d = rule.local_radius();
        for (const engine::Vector2& point : spore_points) d = std::min(d, point.distance_to(p));
        return 1.0 - d / rule.local_radius();
    };

    // The open cell nearest the start with a wall beside it (one cell from its centre: canopy
    // 1 - 1/3) and no glow in reach.
    const engine::Vector2 start = w.player_position();
    engine::Vector2 by_wall = start;
    double best = std::numeric_limits<double>::infinity();
    for (const Cell& cell : map.layout->walkable) {
        bool wall = false;
        for (const Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) wall |= !map.view->walkable({cell.x + d.x, cell.y + d.y});
        const engine::Vector2 centre = map.view->world_at(cell);
        if (!wall || nearest_spore(centre) > 0.0 || centre.distance_to(start) >= best) continue;
        best = centre.distance_to(start);
        by_wall = centre;
    }
    ASSERT_TRUE(std::isfinite(best));
    const engine::Vector2 mushroom = mushrooms.front();
    const RaidExit& north = map.exits.at(0);
    ASSERT_TRUE(north.definition);

    constexpr double THREAT_AT = 5.0;
    constexpr double KILL_AT = 6.0;
    constexpr double EXIT_AT = 20.0;
    const double calm_at = std::max(THREAT_AT + rule.pressure_hold_seconds(), KILL_AT + rule.calm_seconds());
    const double out_at = EXIT_AT + static_cast<double>(north.definition->channel_ms()) / 1000.0;
    ASSERT_LT(calm_at, EXIT_AT) << "the pack's pressure times leave room for exploration before the exit";
    ASSERT_LT(out_at, 30.0);
    // Neither stretch of exploration (to the moss, from the calm to the exit) reaches the hand-over
    // to the other loop.
    ASSERT_GT(audio.voice("mus_forest_a")->length - rule.fade_seconds(), std::max(THREAT_AT, EXIT_AT - calm_at));
    ASSERT_GT(w.remaining_seconds(), rule.extract_seconds() + 30.0) << "only the exit brings the extraction music";

    struct Change {
        double at;
        std::string music;
    };
    std::vector<Change> changes{{0.0, audio.music_id()}};
    // Ambience levels just before each move, and after the result.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double at;
        double canopy;  // nan: not checked
        double spore;
        const char* where;
    } levels[] = {
        {1.9, 0.0, nearest_spore(start), "start"},
        {3.4, 2.0 / 3.0, 0.0, "by a wall"},
        {4.9, nan, 1.0, "on a glowing mushroom"},
        {19.9, 0.0, 1.0, "on the switch"},
        {25.9, nan, nearest_spore(north.position), "in the north exit"},
    };
    std::size_t next_level = 0;
    bool forest_ambience = true;
    constexpr int FRAMES = 30 * 60;
    for (int frame = 1; frame <= FRAMES; ++frame) {
        const double t = frame * FRAME;
        const auto at = [&](double mark) { return std::abs(t - mark) < FRAME / 2; };
        if (at(2.0)) place_player(by_wall);
        if (at(3.5)) place_player(mushroom);
        if (at(THREAT_AT)) {
            place_player(map.switch_position);
            for (int i = 0; i < 3; ++i) {
                w.spawn_enemy("monster_moss",
                              map.switch_position + engine::Vector2::from_angle(2.0 * i) * 100.0);
            }
        }
        if (at(KILL_AT)) {
            for (EnemyRecord& enemy : w.enemies()) {
                if (enemy.alive) w.kill_enemy(enemy);
            }
        }
        if (at(EXIT_AT)) place_player(north.position);
        frames(1);

        if (audio.music_id() != changes.back().music) changes.push_back({t, audio.music_id()});
        if (t < out_at) forest_ambience &= target("amb_forest") == 1.0 && target("amb_hub") == 0.0;
        if (next_level < std::size(levels) && at(levels[next_level].at)) {
            const auto& l = levels[next_level++];
            SCOPED_TRACE(l.where);
            if (!std::isnan(l.canopy)) {
                EXPECT_NEAR(target("amb_canopy"), l.canopy, 1e-9);
            }
            EXPECT_NEAR(target("amb_spore_glow"), l.spore, 1e-9);
        }
    }
    EXPECT_EQ(next_level, std::size(levels));
    EXPECT_TRUE(forest_ambience) << "raid ambience up, camp ambience down, the whole raid long";
    EXPECT_EQ(gain("amb_hub"), 0.0);

    const struct {
        const char* music;
        double from;
        double to;
    } expected[] = {
        {"mus_forest_a", 0.0, 0.0},
        {"mus_pressure", THREAT_AT, THREAT_AT + 0.25},  // seen at the next sample
        {"mus_forest_a", calm_at, calm_at + 0.25},      // pressure held, then calm long enough
        {"mus_extract", EXIT_AT, EXIT_AT + 0.25},       // the exit's channel runs
        {"cue_success", out_at, out_at + 0.1},          // out: the result page
    };
    std::string seen;
    for (const Change& c : changes) seen += c.music + "@" + std::to_string(c.at) + " ";
    ASSERT_EQ(changes.size(), std::size(expected)) << seen;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].music, expected[i].music) << seen;
        EXPECT_GE(changes[i].at, expected[i].from - 1e-9) << seen;
        EXPECT_LE(changes[i].at, expected[i].to) << seen;
    }

    EXPECT_EQ(audio.scene(), AudioDirector::Scene::RESULT);
    EXPECT_TRUE(shell.last_result.success);
    EXPECT_EQ(gain("cue_success"), 1.0);
    EXPECT_EQ(gain("mus_extract"), 0.0) << "faded within 0.3 s on the result page";
    for (const char* id : {"amb_forest", "amb_canopy", "amb_spore_glow", "amb_hub"}) EXPECT_EQ(target(id), 0.0) << id;
    EXPECT_FALSE(audio.probe().on_forest());
}

}  // namespace
}  // namespace game::shell_test
