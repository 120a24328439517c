#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_director.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/audio_device.h"
#include "features/raid/raid_world_fixture.h"
#include "support/audio_fixture.h"
#include "support/temp_dir.h"

namespace game::audio_test {

// The raid world pack with the director's rows: every clip role on its bus (loops of the
// exploration music 6 s long, other loops 4 s, cues and spot sounds 2 s), a rule with a fade
// of 1 s, threats within 200 px of which 2 mean pressure held at least 3 s and ended after 2 s
// of calm, extraction music in the last 8 s, glow heard within 300 px and spot sounds every 2 to
// 4 s. Hit voices: a pool of 3 heard up to 500 px; long hit sounds (5 s) for the moss, the boar,
// a wasp, a crab and an owl, a short one (0.05 s) for a gnat, no row at all for the newt. The
// test map starts empty.
inline fixture::PackFixture audio_pack() {
    fixture::PackFixture pack = raid_test::world_pack();
    // The test map starts empty: each test places the enemies it needs.
    auto& spawns = pack.rows("spawn_point");
    for (auto it = spawns.begin(); it != spawns.end();) it = (*it)["map_id"] == "map_test" ? spawns.erase(it) : it + 1;
    for (const char* monster : {"monster_wasp", "monster_crab", "monster_gnat", "monster_owl", "monster_newt"}) {
        pack.add_row("monster", monster);
        const std::string entry = std::string("entry_") + monster;
        pack.add_row("bestiary_entry", entry, {{"monster_id", monster}, {"sort_order", pack.rows("bestiary_entry").size() + 1}});
        pack.add_row("bestiary_reward", "reward_" + std::string(monster),
                     {{"bestiary_entry_id", entry}, {"required_kills", 10}, {"coins", 50}});
    }
    for (auto& monster : pack.rows("monster")) {
        monster["max_hp"] = 30;
        monster["attack_skill_id"] = "skill_bump";
        monster["idle_asset_id"] = "asset_moss";
    }
    pack.add_row("audio_rule", "audio_default",
                 {{"fade_seconds", 1.0}, {"threat_radius", 200.0}, {"threat_count", 2}, {"pressure_hold_seconds", 3.0},
                  {"calm_seconds", 2.0}, {"extract_seconds", 8.0}, {"local_radius", 300.0},
                  {"spot_min_seconds", 2.0}, {"spot_max_seconds", 4.0}});
    const auto clip = [&](const char* id, const char* bus, bool loop) {
        pack.add_row("audio_clip", id,
                     {{"path", std::string("assets/audio/") + id + ".wav"}, {"bus", bus}, {"loop", loop}, {"volume_db", -6.0}});
    };
    for (const char* id : {"mus_hub", "mus_forest_a", "mus_forest_b", "mus_pressure", "mus_extract"}) clip(id, "Music", true);
    for (const char* id : {"cue_success", "cue_failure"}) clip(id, "Music", false);
    for (const char* id : {"amb_hub", "amb_forest", "amb_canopy", "amb_spore_glow"}) clip(id, "Ambience", true);
    for (const char* id : {"env_creature_a", "env_creature_b", "env_leaves", "env_spore_pop"}) clip(id, "Environment", false);

    pack.add_row("enemy_hit_audio_rule", "enemy_hit_default", {{"max_voices", 3}, {"max_distance", 500.0}});
    for (const char* monster : {"monster_moss", "monster_boar", "monster_wasp", "monster_crab", "monster_gnat", "monster_owl"}) {
        const std::string name = std::string(monster).substr(8);
        pack.add_row("enemy_hit_audio", "hit_" + name,
                     {{"monster_id", monster}, {"path", "assets/audio/hits/" + name + ".wav"}, {"volume_db", -8.0}});
    }
    return pack;
}

// The sounds of audio_pack() in the package at `root` (mono 16-bit WAV at 8 kHz, silent).
inline void write_sounds(const std::filesystem::path& root) {
    const auto wav = [&](const std::string& path, double seconds) {
        const auto frames = static_cast<std::uint32_t>(seconds * 8000);
        ASSERT_TRUE(fixture::TempDir::write_file(root / path, fixture::AudioFixture::wav(frames, 8000, 1, 0))) << path;
    };
    for (const char* id : {"mus_forest_a", "mus_forest_b"}) wav(std::string("assets/audio/") + id + ".wav", 6.0);
    for (const char* id : {"mus_hub", "mus_pressure", "mus_extract", "amb_hub", "amb_forest", "amb_canopy", "amb_spore_glow"}) {
        wav(std::string("assets/audio/") + id + ".wav", 4.0);
    }
    for (const char* id : {"cue_success", "cue_failure", "env_creature_a", "env_creature_b", "env_leaves", "env_spore_pop"}) {
        wav(std::string("assets/audio/") + id + ".wav", 2.0);
    }
    wav("assets/audio/purchase.wav", 2.0);
    for (const char* name : {"moss", "boar", "wasp", "crab", "owl"}) wav(std::string("assets/audio/hits/") + name + ".wav", 5.0);
    wav("assets/audio/hits/gnat.wav", 0.05);
}

// The audio pack with its sounds, the dummy output device (a small one: 11025 Hz mono), a tree
// to run the director in on a manual clock, and a departed session with a world on the static
// test map. Skipped lines of missing sounds are collected in `logged`.
class DirectorTest : public raid_test::RaidWorldTest {
protected:
    static constexpr double FRAME = 0.1;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        raid_test::RaidWorldTest::SetUp();
        load_pack(audio_pack());
        write_sounds(catalog->package_root());
        std::string error;
        device = engine::AudioDevice::open(error, 11025, 1);
        ASSERT_TRUE(device) << error;
    }

    void TearDown() override {
        if (director) director->queue_free();
        tree.reset();
        world.reset();
        device.reset();
    }

    // A director set up on the pack and added to the tree, with a fixed random seed; with
    // `background` its clips decode on a thread of their own.
    AudioDirector& make_director(bool background = false) {
        auto made = std::make_unique<AudioDirector>(device, [this](const std::string& line) { logged.push_back(line); });
        made->random_seed = [] { return std::uint32_t{7}; };
        made->decode_in_background = background;
        made->setup(*catalog);
        director = made.get();
        tree->get_root()->add_child(std::move(made));
        return *director;
    }

    // A world on the static test map (player at (100, 300), nothing spawned), the raid under way
    // on a fresh profile.
    RaidWorld& static_world() { return fresh_world("map_test", nullptr); }

    // A world of a generated map made by a fake controller (player at (200, 200)), the same way.
    RaidWorld& generated_world(const char* map_id = "map_forest") {
        return fresh_world(map_id, std::make_unique<raid_test::FakeController>());
    }

    RaidWorld& fresh_world(const char* map_id, std::unique_ptr<raid_test::FakeController> controller) {
        world.reset();
        files = std::make_shared<MemorySaveFileSystem>();
        world = started_world(map_id, std::move(controller));
        return *world;
    }

    // Frames of `delta` until `seconds` have passed.
    void run_for(double seconds, double delta = FRAME) {
        const int frames = static_cast<int>(seconds / delta + 0.5);
        for (int i = 0; i < frames; ++i) tree->iteration(delta);
    }

    double gain(std::string_view id) const {
        const AudioVoice* v = director->voice(id);
        return v ? v->gain : -1.0;
    }
    double target(std::string_view id) const {
        const AudioVoice* v = director->voice(id);
        return v ? v->target : -1.0;
    }
    bool playing(std::string_view id) const {
        const AudioVoice* v = director->voice(id);
        return v && v->player->is_playing();
    }
    bool paused(std::string_view id) const {
        const AudioVoice* v = director->voice(id);
        return v && v->player->is_paused();
    }

    std::shared_ptr<engine::AudioDevice> device;
    std::unique_ptr<engine::SceneTree> tree = std::make_unique<engine::SceneTree>();
    AudioDirector* director = nullptr;
    std::unique_ptr<RaidWorld> world;
    std::vector<std::string> logged;
};

}  // namespace game::audio_test
