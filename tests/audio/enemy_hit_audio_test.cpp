/*
 * Checks how EnemyHitAudio hands hits to a small pool of positional voices, using the pack, sound
 * files and audio device of DirectorTest. The fixture adds the node to the scene tree; each test
 * then calls play_hit with a monster id, a hit position and a listener position, and compares the
 * answer with the state of the slots. Sounds last 5 s unless a test needs one to end, so slots
 * stay busy while hits follow one another. Playback runs on the device's own time, while a
 * finished sound's slot is expected free after a tree frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/enemy_hit_audio.h"
#include "director_fixture.h"

namespace game::audio_test {
namespace {

class HitAudioTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below could use a device that never opened.
        if (HasFatalFailure()) return;
        // The pack keeps its owl row, so the owl has a hit sound on record but no file behind it.
        std::filesystem::remove(catalog->package_root() / "assets/audio/hits/owl.wav");
        auto made = std::make_unique<EnemyHitAudio>(device, [this](const std::string& line) { logged.push_back(line); });
        made->setup(*catalog);
        hits = made.get();
        tree->get_root()->add_child(std::move(made));
    }

    // One entry per slot in pool order, with "-" for a free one, so comparisons also pin which
    // slot a hit took.
    std::vector<std::string> sounding() const {
        std::vector<std::string> out;
        for (const HitVoiceSlot& voice : hits->voices()) out.push_back(voice.busy ? voice.monster_id : "-");
        return out;
    }

    // Hits differ from this point only in x, so their distance is x - 1000.
    const engine::Vector2 listener{1000, 1000};
    // Owned by the tree, or by whoever removes it from there.
    EnemyHitAudio* hits = nullptr;
};

TEST_F(HitAudioTest, APoolOfPositionalVoicesOnItsOwnBus) {
    EXPECT_EQ(hits->get_name(), "EnemyHitAudio");
    EXPECT_TRUE(device->has_bus("EnemyHits"));
    ASSERT_EQ(hits->voices().size(), 3u);
    for (const HitVoiceSlot& voice : hits->voices()) {
        EXPECT_EQ(voice.player->bus(), "EnemyHits");
        EXPECT_FALSE(voice.busy);
    }
    // The voices fall silent at the rule's distance from the listener.
    device->set_listener(listener);
    ASSERT_TRUE(hits->play_hit("monster_moss", {1250, 1000}, listener));
    const engine::AudioPlayer& voice = *hits->voices()[0].player;
    EXPECT_EQ(voice.position(), (engine::Vector2{1250, 1000}));
    EXPECT_DOUBLE_EQ(voice.volume_db(), -8.0);
    // At 250 px of the 500 px limit half the gain is left: -8 dB is about 0.398, so about 0.199 is
    // expected.
    EXPECT_NEAR(voice.effective_gain(), engine::AudioDevice::db_to_linear(-8.0) * 0.5, 1e-9);
}

// The rows share one pool and depend on their order: no frame runs between them, and each starts
// from the slots the previous one left.
TEST_F(HitAudioTest, AKindSoundsOnceAtATimeAndAFullPoolSkipsTheHit) {
    const struct {
        const char* monster;
        bool played;
        std::vector<std::string> after;
    } hits_in_order[] = {
        {"monster_moss", true, {"monster_moss", "-", "-"}},
        {"monster_moss", false, {"monster_moss", "-", "-"}},  // still sounding, though voices are free
        {"monster_boar", true, {"monster_moss", "monster_boar", "-"}},
        {"monster_wasp", true, {"monster_moss", "monster_boar", "monster_wasp"}},
        {"monster_crab", false, {"monster_moss", "monster_boar", "monster_wasp"}},  // every voice busy
        {"monster_boar", false, {"monster_moss", "monster_boar", "monster_wasp"}},
    };
    for (const auto& h : hits_in_order) {
        EXPECT_EQ(hits->play_hit(h.monster, {1100, 1000}, listener), h.played) << h.monster;
        EXPECT_EQ(sounding(), h.after) << h.monster;
    }
    for (const HitVoiceSlot& voice : hits->voices()) EXPECT_TRUE(voice.player->is_playing());

    hits->stop_all();
    EXPECT_EQ(sounding(), (std::vector<std::string>{"-", "-", "-"}));
    for (const HitVoiceSlot& voice : hits->voices()) {
        EXPECT_FALSE(voice.player->is_playing());
        EXPECT_EQ(voice.player->clip(), nullptr);  // the sound is let go
    }
    // The crab was refused by the full pool above; it plays now without a frame in between, so
    // stop_all frees the slots at once.
    EXPECT_TRUE(hits->play_hit("monster_crab", {1100, 1000}, listener));
}

TEST_F(HitAudioTest, HitsAtTheDistanceLimitWithoutASoundOrWhileSuspendedAreSkipped) {
    EXPECT_FALSE(hits->play_hit("monster_moss", {1500, 1000}, listener));  // exactly 500 px
    // Comparisons with NaN are false, so a plain "too far" test would let this position through.
    EXPECT_FALSE(hits->play_hit("monster_moss", {NAN, 1000}, listener));
    EXPECT_FALSE(hits->play_hit("monster_newt", {1000, 1000}, listener));  // no hit sound
    EXPECT_FALSE(hits->play_hit("monster_owl", {1000, 1000}, listener));   // its file is missing
    EXPECT_EQ(sounding(), (std::vector<std::string>{"-", "-", "-"}));
    // Only the missing file is reported; hits out of range or without a row are skipped silently.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("assets/audio/hits/owl.wav"), std::string::npos) << logged[0];
    EXPECT_TRUE(hits->play_hit("monster_moss", {1499.9, 1000}, listener));

    hits->set_suspended(true);
    EXPECT_TRUE(hits->voices()[0].player->is_paused());
    // Two slots are free and the boar is at the listener, so only the suspension can refuse it.
    EXPECT_FALSE(hits->play_hit("monster_boar", {1000, 1000}, listener));
    tree->iteration(0.1);  // a paused voice is not a finished one
    EXPECT_EQ(sounding(), (std::vector<std::string>{"monster_moss", "-", "-"}));
    hits->set_suspended(false);
    EXPECT_FALSE(hits->voices()[0].player->is_paused());
    EXPECT_TRUE(hits->voices()[0].player->is_playing());
    EXPECT_TRUE(hits->play_hit("monster_boar", {1000, 1000}, listener));
}

TEST_F(HitAudioTest, AFinishedSoundFreesItsVoiceForTheNextHit) {
    ASSERT_TRUE(hits->play_hit("monster_gnat", {1000, 1000}, listener));  // 0.05 s
    EXPECT_FALSE(hits->play_hit("monster_gnat", {1000, 1000}, listener));
    const engine::AudioPlayer& voice = *hits->voices()[0].player;
    // Tree frames do not advance the sound, so the test waits in real time; the deadline keeps a
    // stuck player from hanging it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (voice.is_playing() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(voice.is_playing());
    tree->iteration(0.1);
    EXPECT_EQ(sounding(), (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_TRUE(hits->play_hit("monster_gnat", {1000, 1000}, listener));
}

TEST_F(HitAudioTest, LeavingTheTreeStopsEveryVoiceAndForgetsTheSounds) {
    ASSERT_TRUE(hits->play_hit("monster_moss", {1000, 1000}, listener));
    ASSERT_TRUE(hits->play_hit("monster_boar", {1000, 1000}, listener));
    // Holding the removed node until the test ends keeps `hits` valid for the checks below.
    auto detached = tree->get_root()->remove_child(hits);
    EXPECT_EQ(sounding(), (std::vector<std::string>{"-", "-", "-"}));
    for (const HitVoiceSlot& voice : hits->voices()) EXPECT_FALSE(voice.player->is_playing());
    EXPECT_TRUE(hits->clips().empty());
    EXPECT_FALSE(hits->play_hit("monster_moss", {1000, 1000}, listener));
}

}  // namespace
}  // namespace game::audio_test
