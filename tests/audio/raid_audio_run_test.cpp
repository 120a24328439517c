#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_director.h"
#include "director_fixture.h"

namespace game::audio_test {
namespace {

struct Change {
    double at;  // seconds since the raid page was shown
    std::string music;
};

// A 30 s raid on the static test map, stepped at 60 Hz with the director running every frame as
// the shell runs it: the player stands still; two moss come close at 4 s, are hit at 5 s and
// killed at 9 s; the timer runs out at 30 s and the settlement shows the result page.
TEST_F(DirectorTest, AThirtySecondRaidGoesThroughExplorationPressureExtractionAndTheCue) {
    RaidWorld& w = static_world();
    make_director();
    session->settled.connect([this](const RaidResult& result) { director->set_scene(AudioDirector::Scene::RESULT, nullptr, result); });

    director->set_scene(AudioDirector::Scene::CAMP);
    run_for(1.0);
    EXPECT_EQ(director->music_id(), "mus_hub");
    EXPECT_EQ(target("amb_hub"), 1.0);
    EXPECT_EQ(target("amb_forest"), 0.0);

    director->set_scene(AudioDirector::Scene::RAID, &w);
    constexpr double STEP_SECONDS = 1.0 / 60.0;
    std::vector<Change> changes{{0.0, director->music_id()}};
    std::vector<double> spot_times;
    std::string last_spot;
    bool hit_heard = false;
    for (int frame = 1; frame <= 31 * 60; ++frame) {
        const double t = frame * STEP_SECONDS;
        if (frame == 4 * 60) {
            w.spawn_enemy("monster_moss", w.player_position() + engine::Vector2{60, 0});
            w.spawn_enemy("monster_moss", w.player_position() + engine::Vector2{0, 60});
        }
        if (frame == 5 * 60) {
            for (EnemyRecord& enemy : w.enemies()) w.damage_enemy(enemy, 1);
            int moss_voices = 0;
            for (const HitVoiceSlot& voice : director->hit_audio()->voices()) moss_voices += voice.monster_id == "monster_moss";
            hit_heard = moss_voices == 1;  // one kind sounds once at a time
        }
        if (frame == 9 * 60) {
            for (EnemyRecord& enemy : w.enemies()) w.kill_enemy(enemy);
        }
        if (w.can_step()) w.step(STEP_SECONDS);
        tree->iteration(STEP_SECONDS);

        if (director->music_id() != changes.back().music) changes.push_back({t, director->music_id()});
        if (director->last_spot() != last_spot) {
            last_spot = director->last_spot();
            spot_times.push_back(t);
        }
        if (frame == 2 * 60 || frame == 20 * 60) {
            SCOPED_TRACE(t);
            EXPECT_EQ(target("amb_hub"), 0.0);
            EXPECT_EQ(gain("amb_hub"), 0.0);
            EXPECT_EQ(target("amb_forest"), 1.0);
            EXPECT_NEAR(gain("amb_forest"), 1.0, 1e-9);
            EXPECT_EQ(target("amb_canopy"), 0.0);  // no canopy or glow off the forest
            EXPECT_EQ(target("amb_spore_glow"), 0.0);
        }
    }
    EXPECT_TRUE(hit_heard);
    EXPECT_FALSE(session->raid.active);
    EXPECT_EQ(director->scene(), AudioDirector::Scene::RESULT);

    const struct {
        const char* music;
        double from;
        double to;
    } expected[] = {
        {"mus_forest_a", 0.0, 0.0},
        {"mus_pressure", 4.0, 4.25},   // seen at the next sample
        {"mus_forest_a", 11.0, 11.25},  // 2 s of calm after the kill, 3 s of pressure held
        {"mus_forest_b", 16.0, 16.3},   // the 6 s loop hands over one fade before its end
        {"mus_forest_a", 21.0, 21.3},   // and back
        {"mus_extract", 22.0, 22.25},   // 8 s left
        {"cue_failure", 30.0, 30.02},   // out of time
    };
    std::string seen;
    for (const Change& c : changes) seen += c.music + "@" + std::to_string(c.at) + " ";
    ASSERT_EQ(changes.size(), std::size(expected)) << seen;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].music, expected[i].music) << i;
        EXPECT_GE(changes[i].at, expected[i].from - 1e-9) << expected[i].music;
        EXPECT_LE(changes[i].at, expected[i].to) << expected[i].music;
    }
    // Spot sounds only while calm: before the moss came and between the calm and the extraction.
    EXPECT_FALSE(spot_times.empty());
    for (const double t : spot_times) {
        EXPECT_TRUE(t < 4.25 || (t >= 11.0 && t < 22.25)) << t;
    }
    for (const char* id : {"amb_hub", "amb_forest", "amb_canopy", "amb_spore_glow"}) EXPECT_EQ(target(id), 0.0) << id;
    EXPECT_EQ(gain("cue_failure"), 1.0);
    EXPECT_EQ(gain("mus_extract"), 0.0);  // faded within 0.3 s on the result page
}

}  // namespace
}  // namespace game::audio_test
