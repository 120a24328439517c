/*
 * Checks how the audio director turns scenes, the state of the raid world and elapsed time into
 * music, ambience, spot sounds and hit sounds. Some tests hand it snapshots directly through
 * advance_raid(), others run frames so that it samples the world itself. A voice has a target, the
 * level wanted, and a gain that fades towards it; most checks read one or the other. Clips are
 * loaded when the director is made, so a test that alters a sound file does so before
 * make_director().
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_director.h"
#include "director_fixture.h"

namespace game::audio_test {
namespace {

// Sets the two fields the director's result cue turns on: the raid id, by which it tells a new
// result from one shown before, and the outcome, which picks the cue.
RaidResult result_of(const char* raid_id, bool success) {
    RaidResult result;
    result.raid_id = raid_id;
    result.success = success;
    return result;
}

class AudioDirectorTest : public DirectorTest {
protected:
    // The raid's music decisions with a snapshot held for `seconds`, in steps of 0.1 s.
    void feed(bool threat, bool extract, double seconds) {
        // Goes past the sampling of the world, so a test can hold a threat or an extraction for an
        // exact time without arranging enemies.
        AudioSnapshot s;
        s.threat = threat;
        s.extract = extract;
        // Adding 0.5 rounds to the nearest step, so a product a hair below a whole number does not
        // lose one: 0.9 s gives 9.5, cut to 9 steps.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) director->advance_raid(0.1, s);
    }
};

TEST_F(AudioDirectorTest, SetUpMakesTheBusesAndOneSilentVoicePerClip) {
    ASSERT_TRUE(device->add_bus("Environment"));  // the intro's video made it already
    AudioDirector& d = make_director();
    // The bus made beforehand keeps its place and is not added twice; the other three follow it.
    EXPECT_EQ(device->bus_names(),
              (std::vector<std::string>{"Master", "Environment", "EnemyHits", "Music", "Ambience"}));
    EXPECT_EQ(d.get_name(), "AudioDirector");
    EXPECT_EQ(d.hit_audio(), d.get_node("EnemyHitAudio"));
    // One voice per clip, made up front. A voice is at rest when gain and target are both 0,
    // although its clip is already loaded.
    ASSERT_EQ(d.voices().size(), 15u);
    for (const auto& [id, voice] : d.voices()) {
        EXPECT_EQ(voice.player->bus(), voice.clip->bus()) << id;
        EXPECT_EQ(voice.player->is_looping(), voice.clip->loop()) << id;
        EXPECT_EQ(voice.gain, 0.0) << id;
        EXPECT_EQ(voice.target, 0.0) << id;
        EXPECT_FALSE(voice.player->is_playing()) << id;
        EXPECT_NE(voice.player->clip(), nullptr) << id;
    }
    // The length comes from the sound file; the hand-over between the exploration loops is
    // reckoned from it.
    EXPECT_NEAR(d.voice("mus_forest_a")->length, 6.0, 0.01);
    // Purchase and reward sounds have players of their own outside the voices, so they take no
    // part in the fades.
    for (const engine::AudioPlayer* player : {d.purchase_player(), d.reward_player()}) {
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->bus(), "Environment");
        EXPECT_DOUBLE_EQ(player->volume_db(), -6.0);
    }
    // The first spot sound is 2 to 4 s away, never right at the start.
    EXPECT_GE(d.spot_remaining(), 2.0);
    EXPECT_LE(d.spot_remaining(), 4.0);
    EXPECT_TRUE(logged.empty());
}

// Camp, raid, pressure and extraction, one decision after another.
TEST_F(AudioDirectorTest, MusicFollowsThePageThePressureAndTheExtraction) {
    RaidWorld& w = static_world();
    make_director();
    // The steps build on one another, so their order matters. Pressure ends when it has been held
    // for 3 s and the calm has lasted 2 s. After the first short threat the hold decides: 0.1 +
    // 1.0 + 1.0 + 0.9 = 3.0. After 3.5 s of threats the calm decides: 1.9 s is too short, 2.0 s is
    // enough. Extraction outranks pressure in the music, yet the pressure flag goes on by itself
    // underneath.
    const struct {
        const char* what;
        std::function<void()> act;
        const char* music;
        bool pressure;
    } steps[] = {
        {"camp page", [&] { director->set_scene(AudioDirector::Scene::CAMP); }, "mus_hub", false},
        {"raid page", [&] { director->set_scene(AudioDirector::Scene::RAID, &w); }, "mus_forest_a", false},
        {"a threat", [&] { feed(true, false, 0.1); }, "mus_pressure", true},
        {"calm 1 s, held 1.1 s", [&] { feed(false, false, 1.0); }, "mus_pressure", true},
        {"calm 2 s, held 2.1 s", [&] { feed(false, false, 1.0); }, "mus_pressure", true},
        {"held 3 s", [&] { feed(false, false, 0.9); }, "mus_forest_a", false},
        {"threats for 3.5 s", [&] { feed(true, false, 3.5); }, "mus_pressure", true},
        {"calm 1.9 s", [&] { feed(false, false, 1.9); }, "mus_pressure", true},
        {"calm 2 s", [&] { feed(false, false, 0.1); }, "mus_forest_a", false},
        {"extraction", [&] { feed(false, true, 0.1); }, "mus_extract", false},
        {"a threat while extracting", [&] { feed(true, true, 0.5); }, "mus_extract", true},
        {"extraction over, pressure held", [&] { feed(false, false, 0.1); }, "mus_pressure", true},
        {"held 3 s, calm 2.5 s", [&] { feed(false, false, 2.4); }, "mus_forest_a", false},
        {"a success", [&] { director->set_scene(AudioDirector::Scene::RESULT, nullptr, result_of("r1", true)); }, "cue_success", false},
        {"camp again", [&] { director->set_scene(AudioDirector::Scene::CAMP); }, "mus_hub", false},
        {"another raid", [&] { director->set_scene(AudioDirector::Scene::RAID, &w); }, "mus_forest_a", false},
        {"a failure", [&] { director->set_scene(AudioDirector::Scene::RESULT, nullptr, result_of("r2", false)); }, "cue_failure", false},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(director->music_id(), step.music) << step.what;
        EXPECT_EQ(director->pressure(), step.pressure) << step.what;
        // Only the wanted music is wanted.
        for (const auto& [id, voice] : director->voices()) {
            // Ambience has targets of its own at the same time, so the rule of a single wanted
            // voice holds for the music bus.
            if (voice.clip->bus() != "Music") continue;
            EXPECT_EQ(voice.target, id == step.music ? 1.0 : 0.0) << step.what << " " << id;
        }
    }
}

TEST_F(AudioDirectorTest, EnteringARaidCrossfadesCampMusicAndAmbienceIntoTheRaid) {
    RaidWorld& w = static_world();
    make_director();
    director->set_scene(AudioDirector::Scene::CAMP);
    run_for(1.0);
    EXPECT_DOUBLE_EQ(gain("mus_hub"), 1.0);
    EXPECT_DOUBLE_EQ(gain("amb_hub"), 1.0);
    // At full gain a voice plays at -6 dB, not at 0, so its fades are measured from there.
    EXPECT_DOUBLE_EQ(director->voice("mus_hub")->player->volume_db(), -6.0);

    director->set_scene(AudioDirector::Scene::RAID, &w);
    EXPECT_EQ(director->world(), &w);
    run_for(0.5);
    // The fade is linear over 1 s: at half time the outgoing voices have fallen from 1 to 0.5 and
    // the incoming ones have risen from 0 to 0.5.
    for (const char* id : {"mus_hub", "amb_hub", "mus_forest_a", "amb_forest"}) EXPECT_NEAR(gain(id), 0.5, 1e-9) << id;
    // Gain becomes decibels as 20 * log10(gain), added to the clip's level: about -6 - 6.02 =
    // -12.02 dB.
    EXPECT_NEAR(director->voice("mus_forest_a")->player->volume_db(), -6.0 + 20.0 * std::log10(0.5), 1e-9);
    run_for(0.5);
    EXPECT_NEAR(gain("mus_forest_a"), 1.0, 1e-9);
    EXPECT_NEAR(gain("amb_forest"), 1.0, 1e-9);
    // Exactly 0, not merely near it: a voice is stopped once its fade has reached the end.
    EXPECT_EQ(gain("mus_hub"), 0.0);
    EXPECT_FALSE(playing("mus_hub"));  // silent and unwanted: stopped
    EXPECT_FALSE(playing("amb_hub"));
    EXPECT_TRUE(playing("mus_forest_a"));
    EXPECT_TRUE(playing("amb_forest"));
}

TEST_F(AudioDirectorTest, TheWorldIsSampledEveryFifthOfASecond) {
    RaidWorld& w = static_world();
    make_director();
    director->set_scene(AudioDirector::Scene::RAID, &w);
    // The first sample is taken within this first step, so the next is due 0.2 s after it.
    run_for(0.1);
    EXPECT_EQ(director->music_id(), "mus_forest_a");
    EXPECT_EQ(device->listener(), w.camera().center());  // positional sounds are heard from the camera
    w.spawn_enemy("monster_moss", {150, 300});
    w.spawn_enemy("monster_boar", {100, 350});
    tree->iteration(0.1);  // the last sample is still current
    EXPECT_EQ(director->music_id(), "mus_forest_a");
    tree->iteration(0.1);
    EXPECT_EQ(director->music_id(), "mus_pressure");
    EXPECT_TRUE(director->snapshot().threat);

    w.set_paused(true);  // a paused world is not sampled
    // With the enemies dead and the extraction begun, a sample would change the music. The full
    // second that follows holds five sampling intervals, and none of them may look at the world.
    for (EnemyRecord& enemy : w.enemies()) enemy.alive = false;
    w.extraction().progress = 0.5;
    run_for(1.0);
    EXPECT_EQ(director->music_id(), "mus_pressure");
    w.set_paused(false);
    // One interval after the pause ends the extraction is seen, and it takes over from the
    // pressure music.
    run_for(0.2);
    EXPECT_EQ(director->music_id(), "mus_extract");
}

TEST_F(AudioDirectorTest, ExplorationLoopsHandOverOneFadeBeforeTheirEndButNeverBeforeOneFade) {
    RaidWorld& w = static_world();
    // The hand-over comes at the length less the 1 s fade, but not before 1 s: 6.0 gives 5.0, 1.5
    // would give 0.5 and is raised to 1.0, and 0.4 would be negative and is raised to 1.0 as well.
    const struct {
        double length;
        double hand_over;
    } cases[] = {{6.0, 5.0}, {1.5, 1.0}, {0.4, 1.0}};
    for (const auto& c : cases) {
        const auto frames = static_cast<std::uint32_t>(c.length * 8000);
        // Both loops get the same length, so the second hand-over falls as long after the first as
        // that one did after the start.
        for (const char* id : {"mus_forest_a", "mus_forest_b"}) {
            ASSERT_TRUE(fixture::TempDir::write_file(catalog->package_root() / "assets/audio" / (std::string(id) + ".wav"),
                                                     fixture::AudioFixture::wav(frames, 8000, 1, 0)));
        }
        // remove_child() returns the node's owner; dropping it frees the previous director, so
        // that the next one loads the rewritten files.
        if (director) tree->get_root()->remove_child(director);
        make_director();
        director->set_scene(AudioDirector::Scene::RAID, &w);
        // The checks bracket two hand-overs by 0.1 s on either side. For the 6 s loop they fall at
        // 4.9, 5.1, 9.9 and 10.1 s.
        run_for(c.hand_over - 0.1);
        EXPECT_EQ(director->music_id(), "mus_forest_a") << c.length;
        run_for(0.2);
        EXPECT_EQ(director->music_id(), "mus_forest_b") << c.length;
        EXPECT_EQ(director->forest_id(), "mus_forest_b") << c.length;
        run_for(c.hand_over - 0.2);
        EXPECT_EQ(director->music_id(), "mus_forest_b") << c.length;
        run_for(0.2);
        EXPECT_EQ(director->music_id(), "mus_forest_a") << c.length;
    }
}

TEST_F(AudioDirectorTest, TheResultCuePlaysOncePerRaidAndTheRaidFadesOutQuickly) {
    RaidWorld& w = static_world();
    make_director();
    director->set_scene(AudioDirector::Scene::RAID, &w);
    // Until a spot sound plays.
    for (int i = 0; i < 60 && director->last_spot().empty(); ++i) tree->iteration(0.1);
    ASSERT_FALSE(director->last_spot().empty());
    // A copy, since the director's own last spot may change while the test still needs this id.
    const std::string spot = director->last_spot();
    ASSERT_TRUE(playing(spot));

    director->set_scene(AudioDirector::Scene::RESULT, nullptr, result_of("r1", true));
    // The result scene comes without a world, so the director lets go of the raid's world here.
    EXPECT_EQ(director->world(), nullptr);
    EXPECT_FALSE(playing(spot));  // spot sounds stop at once
    EXPECT_EQ(gain(spot), 0.0);
    EXPECT_EQ(gain("cue_success"), 1.0);  // the cue starts at full level
    EXPECT_TRUE(playing("cue_success"));
    run_for(0.3);  // within 0.3 s though the fade is 1 s
    for (const char* id : {"mus_forest_a", "amb_forest"}) {
        EXPECT_EQ(gain(id), 0.0) << id;
        EXPECT_FALSE(playing(id)) << id;
    }

    director->set_scene(AudioDirector::Scene::CAMP);
    // The cue for r1 has been played, so this call changes nothing and the camp music set just
    // before goes on.
    director->set_scene(AudioDirector::Scene::RESULT, nullptr, result_of("r1", true));  // shown again: nothing new
    EXPECT_EQ(director->music_id(), "mus_hub");
    EXPECT_EQ(director->last_result_key(), "r1");
    // An empty raid id is filed under the key "preview". That differs from r1, so the cue plays,
    // and a default result counts as a failure.
    director->set_scene(AudioDirector::Scene::RESULT, nullptr, RaidResult{});  // a result of no raid
    EXPECT_EQ(director->last_result_key(), "preview");
    EXPECT_EQ(director->music_id(), "cue_failure");
}

TEST_F(AudioDirectorTest, SilencingWindowsPauseTheRaidOnlyAndTheBackgroundPausesEverything) {
    RaidWorld& w = static_world();
    make_director();
    director->set_scene(AudioDirector::Scene::CAMP);
    run_for(0.5);
    director->set_raid_paused(true);  // a settings window on a camp page pauses nothing
    EXPECT_FALSE(director->is_suspended());
    EXPECT_FALSE(paused("mus_hub"));
    director->set_raid_paused(false);

    director->set_scene(AudioDirector::Scene::RAID, &w);
    run_for(0.5);
    w.spawn_enemy("monster_moss", {150, 300});
    // Damage on an enemy of the current world is what sets off a hit sound; it occupies the first
    // slot.
    w.damage_enemy(w.enemies().back(), 1);
    ASSERT_TRUE(director->hit_audio()->voices()[0].busy);
    director->play_reward();
    ASSERT_TRUE(director->reward_player()->is_playing());
    // Taken in the middle of the 1 s crossfade, so a fade that ran on during the pause would show
    // in the comparison below.
    const double faded = gain("mus_forest_a");

    director->set_raid_paused(true);
    EXPECT_TRUE(director->is_suspended());
    for (const char* id : {"mus_forest_a", "amb_forest"}) {
        EXPECT_TRUE(paused(id)) << id;
        // A paused player still counts as playing, which is why both states are checked: paused
        // alone does not tell that the sound can resume.
        EXPECT_TRUE(playing(id)) << id;  // kept where it was
    }
    EXPECT_TRUE(director->hit_audio()->voices()[0].player->is_paused());
    EXPECT_TRUE(director->reward_player()->is_paused());
    run_for(1.0);  // fades and timers stand still
    EXPECT_EQ(gain("mus_forest_a"), faded);
    // The player must still be idle after the silence is lifted, or the sound would come late and
    // out of place.
    director->play_purchase();  // refused, and not kept for later
    director->set_raid_paused(false);
    EXPECT_FALSE(director->purchase_player()->is_playing());
    EXPECT_FALSE(paused("mus_forest_a"));
    EXPECT_TRUE(playing("mus_forest_a"));
    EXPECT_FALSE(director->hit_audio()->voices()[0].player->is_paused());

    // Leaving the raid lifts a silence the window left behind.
    director->set_raid_paused(true);
    // The window's silence belongs to the raid page, and nobody may lift it once that page is
    // gone, so the change of scene has to.
    director->set_scene(AudioDirector::Scene::CAMP);
    EXPECT_FALSE(director->is_suspended());

    // Unlike a silencing window, the background stops the camp's sounds too and refuses new ones
    // until it ends.
    director->set_background(true);
    EXPECT_TRUE(director->is_suspended());
    EXPECT_TRUE(paused("mus_hub"));
    director->play_purchase();
    EXPECT_FALSE(director->purchase_player()->is_playing());
    director->set_background(false);
    EXPECT_FALSE(paused("mus_hub"));
    EXPECT_TRUE(playing("mus_hub"));
    director->play_purchase();
    EXPECT_TRUE(director->purchase_player()->is_playing());
}

TEST_F(AudioDirectorTest, ChannelVolumesAreDecibelsOnTheirBusesAndZeroMutes) {
    make_director();
    // The rows run on one director and add up: music is set once to 0.5, about -6.02 dB, and must
    // stay there while the effects change. A value of 0.1 is -20 dB. The logarithm has no finite
    // value at 0, so 0 becomes -80 dB together with a mute.
    const struct {
        const char* key;
        double value;
        double music_db;
        double sfx_db;
        bool sfx_muted;
    } steps[] = {
        {"music_volume", 0.5, 20.0 * std::log10(0.5), 0.0, false},
        {"sfx_volume", 0.1, 20.0 * std::log10(0.5), -20.0, false},
        {"sfx_volume", 0.0, 20.0 * std::log10(0.5), -80.0, true},
        {"volume", 0.3, 20.0 * std::log10(0.5), -80.0, true},  // not a channel of the director
        {"sfx_volume", 1.0, 20.0 * std::log10(0.5), 0.0, false},
        {"sfx_volume", NAN, 20.0 * std::log10(0.5), -80.0, true},  // no number counts as 0
    };
    for (const auto& s : steps) {
        director->set_channel_volume(s.key, s.value);
        EXPECT_NEAR(device->bus_volume_db("Music"), s.music_db, 1e-9) << s.key << " " << s.value;
        EXPECT_FALSE(device->is_bus_mute("Music"));
        // The effects volume drives three buses at once, and they must stay in step.
        for (const char* bus : {"Ambience", "Environment", "EnemyHits"}) {
            EXPECT_NEAR(device->bus_volume_db(bus), s.sfx_db, 1e-9) << bus << " " << s.value;
            EXPECT_EQ(device->is_bus_mute(bus), s.sfx_muted) << bus << " " << s.value;
        }
        EXPECT_DOUBLE_EQ(device->bus_volume_db("Master"), 0.0);
    }

    // Effects at 0 silence ambience, spot sounds, purchases and hits, never the music.
    director->set_channel_volume("sfx_volume", 0.0);
    director->set_scene(AudioDirector::Scene::CAMP);
    run_for(1.0);
    director->play_purchase();
    // The effective gain includes the bus, so it shows silence even where the voice itself stands
    // at full level.
    EXPECT_GT(director->voice("mus_hub")->player->effective_gain(), 0.0);
    EXPECT_EQ(director->voice("amb_hub")->player->effective_gain(), 0.0);
    EXPECT_EQ(director->purchase_player()->effective_gain(), 0.0);
    EXPECT_EQ(director->voice("env_leaves")->player->effective_gain(), 0.0);
    EXPECT_EQ(director->hit_audio()->voices()[0].player->effective_gain(), 0.0);
}

TEST_F(AudioDirectorTest, SpotSoundsNeverRepeatAndTheSporePopNeedsGlow) {
    RaidWorld& w = static_world();
    make_director();
    director->set_scene(AudioDirector::Scene::RAID, &w);
    // The middle value lies on the threshold itself: 0.15 gives no pop, so the spore level must be
    // above it.
    for (const double spore : {0.1, 0.15, 0.6}) {
        AudioSnapshot s;
        s.position = {400, 300};
        s.spore = spore;
        s.spore_position = {450, 320};
        std::vector<std::string> played;
        // The director is kept from one spore level to the next, so the last creature heard
        // carries over too.
        std::string last_creature = director->last_creature();
        // 4000 steps of 0.1 s are 400 s of raid, enough for well over a hundred spot sounds.
        for (int i = 0; i < 4000; ++i) {
            const double before = director->spot_remaining();
            const std::string previous = director->last_spot();
            director->advance_raid(0.1, s);
            // The countdown falls from step to step and goes up only when it is set again, which
            // marks the step where a spot sound was played.
            if (director->spot_remaining() <= before) continue;
            const std::string& id = director->last_spot();
            EXPECT_NE(id, previous);
            // Stricter than the check above: a creature may not return as the next creature even
            // when other sounds came between, so creature, leaves, same creature is ruled out.
            EXPECT_NE(id, last_creature);
            if (id.starts_with("env_creature")) last_creature = id;
            const engine::Vector2 at = director->voice(id)->player->position();
            if (id == "env_spore_pop") {
                EXPECT_EQ(at, s.spore_position);
            } else {
                // The pop is heard from the spores themselves; the others are placed on a circle
                // of radius 200 around the snapshot's position.
                EXPECT_NEAR(at.distance_to(s.position), 200.0, 1e-9) << id;
            }
            // Spot sounds start at full level without a fade in.
            EXPECT_EQ(director->voice(id)->target, 1.0);
            EXPECT_EQ(director->voice(id)->gain, 1.0);
            played.push_back(id);
        }
        const auto pops = std::count(played.begin(), played.end(), "env_spore_pop");
        EXPECT_GT(played.size(), 100u);
        if (spore > 0.15) {
            EXPECT_GT(pops, 0) << spore;
        } else {
            EXPECT_EQ(pops, 0) << spore;
        }
    }
    // Under threat, pressure or extraction no spot sound plays.
    AudioSnapshot threat;
    threat.threat = true;
    const std::string last = director->last_spot();
    // 10 s without a sound is far longer than the usual gap, as is the 10 s of extraction below.
    for (int i = 0; i < 100; ++i) director->advance_raid(0.1, threat);
    AudioSnapshot extract;
    extract.extract = true;
    for (int i = 0; i < 100; ++i) director->advance_raid(0.1, extract);
    EXPECT_EQ(director->last_spot(), last);
}

TEST_F(AudioDirectorTest, EnemyHitsSoundOnlyInARunningRaidOfTheCurrentWorld) {
    RaidWorld& w = static_world();
    make_director();
    EnemyHitAudio& hits = *director->hit_audio();
    // Damages a new enemy in the given world and tells whether a voice took up its monster.
    // Stopping the voices at the end keeps one call's sound from being counted by the next.
    const auto hit = [&](RaidWorld& on, const char* monster) {
        EnemyRecord* enemy = on.find_enemy(on.spawn_enemy(monster, on.player_position() + engine::Vector2{50, 0}));
        if (!enemy) return false;
        on.damage_enemy(*enemy, 1);
        bool any = false;
        for (const HitVoiceSlot& voice : hits.voices()) any = any || voice.monster_id == monster;
        hits.stop_all();
        return any;
    };
    EXPECT_FALSE(hit(w, "monster_moss"));  // not on the raid page yet
    director->set_scene(AudioDirector::Scene::RAID, &w);
    EXPECT_TRUE(hit(w, "monster_moss"));
    w.set_paused(true);
    EXPECT_FALSE(hit(w, "monster_moss"));
    w.set_paused(false);
    director->set_background(true);
    EXPECT_FALSE(hit(w, "monster_moss"));
    director->set_background(false);

    // A second raid: the voices of the first stop and its hits are no longer heard.
    ASSERT_TRUE(hits.play_hit("monster_boar", w.player_position(), w.player_position()));
    std::unique_ptr<RaidWorld> second = raid_test::RaidWorldTest::make_world();
    ASSERT_TRUE(second->setup(*session, "map_test")) << second->last_error();
    // The scene stays RAID and only the world differs, yet the director must move its listening
    // from the first world to the second.
    director->set_scene(AudioDirector::Scene::RAID, second.get());
    EXPECT_FALSE(hits.voices()[0].busy);
    EXPECT_FALSE(hit(w, "monster_moss"));
    EXPECT_TRUE(hit(*second, "monster_moss"));
    director->set_scene(AudioDirector::Scene::RESULT, nullptr, result_of("r1", false));
    EXPECT_FALSE(hit(*second, "monster_moss"));
}

TEST_F(AudioDirectorTest, AWorldFreedWhileRememberedIsForgotten) {
    static_world();
    make_director();
    director->set_scene(AudioDirector::Scene::RAID, world.get());
    run_for(0.5);
    // The world dies while the director still refers to it; the director has to notice by itself,
    // since no scene change tells it.
    world.reset();
    EXPECT_EQ(director->world(), nullptr);
    run_for(1.0);  // no sampling of a world that is gone
    // 1.5 s into a 6 s loop no hand-over is due, so the music simply stays as it was.
    EXPECT_EQ(director->music_id(), "mus_forest_a");
    RaidWorld& next = static_world();
    director->set_scene(AudioDirector::Scene::RAID, &next);
    EXPECT_EQ(director->world(), &next);
}

TEST_F(AudioDirectorTest, TeardownStopsAndReleasesEverySoundIncludingAPendingReward) {
    RaidWorld& w = static_world();
    make_director();
    director->set_scene(AudioDirector::Scene::RAID, &w);
    run_for(0.5);
    director->play_reward();
    director->play_purchase();
    ASSERT_TRUE(director->hit_audio()->play_hit("monster_moss", w.player_position(), w.player_position()));
    // With -1 SDL_mixer counts the playing channels of the whole mixer. Something must be playing
    // here for the 0 after the removal to mean anything.
    ASSERT_GT(Mix_Playing(-1), 0);

    // The returned owner keeps the director alive outside the tree, so the plain pointer stays
    // valid for the checks and calls below.
    auto detached = tree->get_root()->remove_child(director);
    EXPECT_EQ(Mix_Playing(-1), 0);  // nothing plays once the director has left
    EXPECT_TRUE(director->voices().empty());
    EXPECT_EQ(director->purchase_player(), nullptr);
    EXPECT_EQ(director->reward_player(), nullptr);
    EXPECT_EQ(director->world(), nullptr);
    w.spawn_enemy("monster_boar", w.player_position());
    w.damage_enemy(w.enemies().back(), 1);  // no longer connected
    // Calls that reach a director already torn down must start nothing and must not need the
    // players it has released.
    director->play_reward();
    director->set_scene(AudioDirector::Scene::CAMP);
    EXPECT_EQ(Mix_Playing(-1), 0);
    detached.reset();
    // The node was freed on the line before; clearing the fixture's pointer keeps anything later
    // from using it.
    director = nullptr;
}

TEST_F(AudioDirectorTest, AMissingOrBrokenClipIsSkippedWithOneLineAndTheMusicGoesOn) {
    RaidWorld& w = static_world();
    std::filesystem::remove(catalog->package_root() / "assets/audio/mus_forest_b.wav");
    ASSERT_TRUE(fixture::TempDir::write_file(catalog->package_root() / "assets/audio/env_leaves.wav", "RIFF, but no sound"));
    make_director();
    // One line per clip, for the missing file and for the one that is no sound; the count is
    // checked again at the end, so playing them adds none.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("mus_forest_b.wav"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("env_leaves.wav"), std::string::npos) << logged[1];
    // The voice exists although its clip is null, which lets the music choose it like any other.
    EXPECT_EQ(director->voice("mus_forest_b")->player->clip(), nullptr);

    director->set_scene(AudioDirector::Scene::RAID, &w);
    run_for(5.1);
    // The 6 s loop hands over at 5 s. A clip that did not load has no length to wait for, so the
    // least time of one fade applies and the turn goes back at about 6 s, before the 6.1 s check.
    EXPECT_EQ(director->music_id(), "mus_forest_b");  // the loop without a sound still takes its turn
    run_for(1.0);
    EXPECT_EQ(director->music_id(), "mus_forest_a");  // after one fade
    EXPECT_EQ(logged.size(), 2u);
}

// Clips decoded away from the main thread: the camp's loops asked for before their sounds came
// start when the sounds come, a missing sound is still reported once, and a raid waits for every
// clip, since its music turns on their lengths.
TEST_F(AudioDirectorTest, ClipsDecodedInTheBackgroundPlayWhenTheyCome) {
    std::filesystem::remove(catalog->package_root() / "assets/audio/mus_forest_b.wav");
    AudioDirector& d = make_director(true);
    // The hit sounds wait for the worker too: none is decoded during the set-up.
    ASSERT_FALSE(d.hit_audio()->clips().empty());
    // The entries are there from the start with an empty stream; the worker's results fill the
    // streams in later.
    for (const auto& [monster_id, clip] : d.hit_audio()->clips()) EXPECT_EQ(clip.stream, nullptr) << monster_id;
    // Asked for before the sounds exist: the choice of music is made at once, and the playing has
    // to catch up.
    d.set_scene(AudioDirector::Scene::CAMP);
    EXPECT_EQ(d.music_id(), "mus_hub");
    // Frames until the worker is done (it decodes a few seconds of silence).
    for (int i = 0; i < 2000 && !d.clips_ready(); ++i) {
        run_for(FRAME);
        // run_for() moves simulated time alone, while the worker needs real time; the sleep gives
        // it some. The limit of 2000 rounds makes a stuck worker fail the test instead of hanging
        // it.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(d.clips_ready());
    for (const char* id : {"mus_hub", "amb_hub"}) {
        EXPECT_TRUE(d.voice(id)->player->is_playing()) << id;
        EXPECT_GT(d.voice(id)->player->effective_gain(), 0.0) << id << " at the level its fade reached";
    }
    // Its clip has arrived as well, but nobody asked for it, so arrival alone must not start a
    // voice.
    EXPECT_FALSE(d.voice("mus_forest_a")->player->is_playing());
    EXPECT_NEAR(d.voice("mus_forest_a")->length, 6.0, 0.01);
    EXPECT_EQ(d.voice("mus_forest_b")->player->clip(), nullptr);
    EXPECT_NE(d.purchase_player()->clip(), nullptr);
    for (const auto& [monster_id, clip] : d.hit_audio()->clips()) EXPECT_NE(clip.stream, nullptr) << monster_id;
    // The file missing since before the start is reported once, also when the failure is found on
    // the worker.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("mus_forest_b.wav"), std::string::npos) << logged[0];
}

TEST_F(AudioDirectorTest, ARaidWaitsForTheClipsDecodedInTheBackground) {
    RaidWorld& w = static_world();
    AudioDirector& d = make_director(true);
    d.set_scene(AudioDirector::Scene::RAID, &w);
    // No frame has run since the scene was set, so the call itself must have waited for the worker
    // to finish.
    EXPECT_TRUE(d.clips_ready());
    EXPECT_NEAR(d.voice("mus_forest_a")->length, 6.0, 0.01);
    EXPECT_TRUE(d.voice("mus_forest_a")->player->is_playing());
    EXPECT_TRUE(d.voice("amb_forest")->player->is_playing());
    // The wait covers the hit sounds too, so the first blow of the raid can be heard.
    for (const auto& [monster_id, clip] : d.hit_audio()->clips()) EXPECT_NE(clip.stream, nullptr) << monster_id;
}

}  // namespace
}  // namespace game::audio_test
