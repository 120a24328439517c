/*
 * Plays sounds through SDL_mixer without a screen and checks gains, channels and failures. The
 * fixture opens one device with four extra buses and writes a small package holding a generated
 * WAV, a copied Ogg and a broken file. Clips load from that package through PackageFiles, and
 * players join a clip, a bus and a mixer channel. Levels are checked twice: as the computed gain
 * and as the volume SDL_mixer holds for the channel.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/package_files.h"
#include "engine/sdl/audio_clip.h"
#include "engine/sdl/audio_device.h"
#include "engine/sdl/audio_player.h"
#include "headless.h"

namespace engine {
namespace {

// A mono 16-bit WAV of a quiet tone.
std::string make_wav(double seconds, int rate = 22050) {
    // One frame is one 16-bit sample, so half a second at 22050 gives 11025 frames and 22050 bytes
    // of data.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::string out;
    // WAV stores numbers lowest byte first; shifting the bytes out one by one gives that order on
    // any machine.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 255)); };
    auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 255)); };
    out += "RIFF";
    // The RIFF size leaves out the 8 bytes of the tag and the size itself: 36 bytes of headers
    // plus the samples.
    u32(36 + frames * 2);
    out += "WAVEfmt ";
    // The length of the format block, whose fields follow in fixed order: PCM, one channel, frames
    // a second, bytes a second, bytes a frame, bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(frames * 2);
    // Negative samples go through int16_t first, because converting a negative double straight to
    // an unsigned type is undefined.
    for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(1000 * std::sin(i * 0.1))));
    return out;
}

// Gives each test a fresh device and package folder. GoogleTest destroys one fixture before it
// builds the next, which lets the device go; a test that kept a reference to it beyond its own end
// would make the next open() fail.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensure_headless();
        std::string error;
        device = AudioDevice::open(error);
        ASSERT_TRUE(device) << error;
        for (const char* bus : {"Music", "Ambience", "Environment", "EnemyHits"}) ASSERT_TRUE(device->add_bus(bus));
        root = testing::temp_path("slime_audio_test_pkg");
        std::filesystem::create_directories(root / "assets/audio");
        std::ofstream(root / "assets/audio/tone.wav", std::ios::binary) << make_wav(0.5);
        // The file begins with the Ogg signature but has no valid stream behind it, so it looks
        // right at first and fails on decoding.
        std::ofstream(root / "assets/audio/broken.ogg", std::ios::binary) << "OggS but not really";
        // Overwriting lets the copy succeed even if an earlier run was cut short and left its
        // folder behind.
        std::filesystem::copy_file(std::filesystem::path(SLIME_SOURCE_ROOT) / "tests/engine/sdl/fixtures/tone.ogg",
                                   root / "assets/audio/tone.ogg", std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Passing -1 to Mix_Volume reads the channel's volume, 0 to 128, without changing it.
    static int channel_volume(const AudioPlayer& p) { return Mix_Volume(p.channel(), -1); }

    std::shared_ptr<AudioDevice> device;
    std::filesystem::path root;
};

TEST_F(AudioTest, BusGainComesFromDecibels) {
    const struct {
        double db;
        double linear;
    } cases[] = {{0.0, 1.0}, {-6.0206, 0.5}, {-20.0, 0.1}, {-40.0, 0.01}, {-80.0, 0.0001}, {6.0206, 2.0}};
    // The gain is 10 to the power db / 20. The tolerance scales with the expected value, since a
    // fixed 1e-4 would accept zero for the -80 dB case.
    for (const auto& c : cases) EXPECT_NEAR(AudioDevice::db_to_linear(c.db), c.linear, c.linear * 1e-4) << c.db;

    EXPECT_EQ(device->bus_names(), (std::vector<std::string>{"Master", "Music", "Ambience", "Environment", "EnemyHits"}));
    EXPECT_FALSE(device->add_bus("Music"));            // taken
    EXPECT_FALSE(device->add_bus("Voices", "Nowhere"));  // no such send
    ASSERT_TRUE(device->set_bus_volume_db("Music", -20.0));
    ASSERT_TRUE(device->set_bus_volume_db("Master", -6.0206));
    // Gains multiply along the way to Master: 0.1 * 0.5 = 0.05. Ambience, left at 0 dB, carries
    // just Master's 0.5.
    EXPECT_NEAR(device->bus_gain("Music"), 0.05, 1e-5);  // through Master
    EXPECT_NEAR(device->bus_gain("Ambience"), 0.5, 1e-5);
    EXPECT_EQ(device->bus_gain("Nowhere"), 0.0);
    EXPECT_FALSE(device->set_bus_volume_db("Nowhere", 0.0));
    EXPECT_FALSE(device->set_bus_volume_db("Music", std::nan("")));
}

TEST_F(AudioTest, PlayersCarryLevelTimesBusGainAndMuteAtZero) {
    std::string error;
    PackageFiles files(root);
    auto clip = AudioClip::load(device, files, "assets/audio/tone.wav", error);
    ASSERT_TRUE(clip) << error;
    AudioPlayer music(device);
    AudioPlayer ambience(device);
    EXPECT_NE(music.channel(), ambience.channel());  // one channel per player
    music.set_clip(clip);
    ASSERT_TRUE(music.set_bus("Music"));
    ASSERT_TRUE(ambience.set_bus("Ambience"));
    music.set_volume_db(-6.0206);
    device->set_bus_volume_db("Music", -6.0206);
    // The player's 0.5 times the bus's 0.5 gives 0.25, and 0.25 * 128 = 32 on the channel. Bus
    // changes reach existing players without a call on them.
    EXPECT_NEAR(music.effective_gain(), 0.25, 1e-5);
    EXPECT_EQ(channel_volume(music), 32);  // of 128
    EXPECT_EQ(channel_volume(ambience), 128);

    device->set_bus_mute("Music", true);   // a volume of 0 mutes the bus
    EXPECT_EQ(channel_volume(music), 0);
    EXPECT_EQ(channel_volume(ambience), 128);
    device->set_bus_mute("Music", false);
    device->set_bus_mute("Master", true);  // everything goes through Master
    EXPECT_EQ(channel_volume(ambience), 0);
    device->set_bus_mute("Master", false);
    // Muting leaves the stored levels alone, so the old volume comes back exactly.
    EXPECT_EQ(channel_volume(music), 32);

    AudioPlayer stray(device);
    EXPECT_FALSE(stray.set_bus("NoSuchBus"));
    // A refused bus leaves the player on the one it had, here the default.
    EXPECT_EQ(stray.bus(), "Master");
}

TEST_F(AudioTest, PositionalPlayersFadeWithDistanceFromTheListener) {
    AudioPlayer spot(device);
    spot.set_bus("Environment");
    // The level falls in a straight line to zero at distance 1000: 500 away gives 0.5, and 1100
    // away gives 0, not a negative gain. Once the listener is 100 away the gain is 0.9, and 0.9 *
    // 128 = 115.2 is stored as 115.
    spot.set_positional(true, 1000.0, 1.0);
    device->set_listener({100, 100});
    spot.set_position({100, 100});
    EXPECT_NEAR(spot.effective_gain(), 1.0, 1e-12);
    spot.set_position({600, 100});
    EXPECT_NEAR(spot.effective_gain(), 0.5, 1e-12);
    spot.set_position({1200, 100});
    EXPECT_EQ(spot.effective_gain(), 0.0);
    device->set_listener({1100, 100});  // the listener moves, the level follows
    EXPECT_NEAR(spot.effective_gain(), 0.9, 1e-12);
    EXPECT_EQ(channel_volume(spot), 115);
}

TEST_F(AudioTest, OggAndWavLoadFromThePackage) {
    PackageFiles files(root);
    for (const char* path : {"assets/audio/tone.wav", "assets/audio/tone.ogg"}) {
        std::string error;
        auto clip = AudioClip::load(device, files, path, error);
        ASSERT_TRUE(clip) << path << ": " << error;
        EXPECT_NEAR(clip->length_seconds(), 0.5, 0.01) << path;  // resampled to the device rate
    }
}

TEST_F(AudioTest, PlayPauseResumeAndStop) {
    std::string error;
    PackageFiles files(root);
    auto clip = AudioClip::load(device, files, "assets/audio/tone.ogg", error);
    ASSERT_TRUE(clip) << error;
    AudioPlayer player(device);
    EXPECT_FALSE(player.play());  // no clip yet
    player.set_clip(clip);
    // Looping keeps the half-second tone from running out while the checks are made.
    player.set_loop(true);
    ASSERT_TRUE(player.play());
    EXPECT_TRUE(player.is_playing());
    player.set_paused(true);
    EXPECT_TRUE(player.is_paused());
    EXPECT_TRUE(player.is_playing());  // paused keeps its place
    player.set_paused(false);
    EXPECT_FALSE(player.is_paused());
    // Paused again on purpose: play() has to clear the pause, both in the player's own answer and
    // in the mixer's channel.
    player.set_paused(true);
    ASSERT_TRUE(player.play());  // a fresh start is unpaused
    EXPECT_FALSE(player.is_paused());
    EXPECT_EQ(Mix_Paused(player.channel()), 0);
    player.stop();
    EXPECT_FALSE(player.is_playing());
}

TEST_F(AudioTest, ChannelsGrowWithPlayersAndAreReused) {
    std::vector<std::unique_ptr<AudioPlayer>> players;
    // More players than the mixer's default number of channels, so the device has to allocate
    // more.
    for (int i = 0; i < 40; ++i) players.push_back(std::make_unique<AudioPlayer>(device));
    EXPECT_GE(device->allocated_channels(), 40);
    // The number is read before reset() destroys the player. The next player must take the freed
    // channel and not a new one.
    const int freed = players[5]->channel();
    players[5].reset();
    AudioPlayer again(device);
    EXPECT_EQ(again.channel(), freed);
}

TEST_F(AudioTest, MissingOrBrokenSoundsFailWithAReason) {
    PackageFiles files(root);
    // Three ways to fail: no such file, a file that cannot be decoded, and a path that leads out
    // of the package. Each must give an empty clip and a message.
    for (const char* path : {"assets/audio/none.ogg", "assets/audio/broken.ogg", "../escape.wav"}) {
        std::string error;
        EXPECT_FALSE(AudioClip::load(device, files, path, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    std::string error;
    // The fixture already holds the open device, so this second open is refused and gives no
    // device.
    EXPECT_FALSE(AudioDevice::open(error));  // SDL_mixer has one set of channels per process
    EXPECT_EQ(error, "audio device already open");
}

}  // namespace
}  // namespace engine
