#include "engine/sdl/theora_player.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/package_files.h"
#include "engine/core/seeded_stream.h"
#include "engine/sdl/audio_clip.h"
#include "engine/sdl/audio_device.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/theora_decoder.h"
#include "engine/sdl/theora_video_source.h"
#include "headless.h"
#include "ogv_writer.h"

namespace engine {
namespace {

constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;
constexpr const char* INTRO = "assets/studio/intro.ogv";

int frame_luma(int index) { return 32 + 24 * index; }

// A silent video of flat grey frames, each a known shade, so a read-back tells which is on show.
std::string grey_video(int frames, int fps) {
    game::OgvWriter writer;
    game::OgvWriter::Settings settings;
    settings.width = WIDTH;
    settings.height = HEIGHT;
    settings.fps = fps;
    settings.quality = 63;
    settings.serial = 7;
    EXPECT_TRUE(writer.begin(settings)) << writer.last_error();
    for (int i = 0; i < frames; ++i) {
        writer.add_frame(game::OgvWriter::flat_frame(WIDTH, HEIGHT, static_cast<std::uint8_t>(frame_luma(i)), 128, 128));
    }
    std::string bytes;
    EXPECT_TRUE(writer.finish({}, bytes)) << writer.last_error();
    return bytes;
}

std::string read_intro() {
    std::string bytes, error;
    EXPECT_TRUE(PackageFiles::read_file(std::filesystem::path(SLIME_SOURCE_ROOT) / INTRO, bytes, error)) << error;
    return bytes;
}

// Byte offsets of the Ogg pages of one logical stream.
std::vector<std::size_t> pages_of(const std::string& bytes, std::uint32_t serial) {
    std::vector<std::size_t> out;
    for (std::size_t at = bytes.find("OggS"); at != std::string::npos && at + 27 <= bytes.size();
         at = bytes.find("OggS", at + 1)) {
        std::uint32_t s = 0;
        for (int i = 0; i < 4; ++i) s |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 14 + i])) << (8 * i);
        if (s == serial) out.push_back(at);
    }
    return out;
}

class TheoraPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensure_headless();
        std::string error;
        render = RenderDevice::create_offscreen(WIDTH, HEIGHT, error);
        ASSERT_TRUE(render) << error;
    }

    // Which grey frame the player's texture shows, drawn over the whole target.
    int shown_frame(const TheoraPlayer& player) {
        SdlCanvas canvas(render);
        canvas.begin_frame({}, Color{1, 0, 0, 1});
        canvas.draw_texture(player.texture(), {{0, 0}, {WIDTH, HEIGHT}}, {}, Color{});
        canvas.end_frame();
        SDL_RenderFlush(render->renderer());
        SDL_Surface* s = render->surface();
        const Uint32 p = static_cast<const Uint32*>(s->pixels)[(HEIGHT / 2) * (s->pitch / 4) + WIDTH / 2];
        const int r = static_cast<int>((p >> 16) & 255), g = static_cast<int>((p >> 8) & 255);
        EXPECT_NEAR(r, g, 3) << "a grey frame";
        int best = -1;
        double best_error = 1e9;
        for (int i = 0; i < 9; ++i) {
            const double expected = 255.0 / 219.0 * (frame_luma(i) - 16);  // video range to full
            if (std::abs(expected - r) < best_error) {
                best_error = std::abs(expected - r);
                best = i;
            }
        }
        EXPECT_LT(best_error, 6.0) << "red " << r;
        return best;
    }

    std::shared_ptr<RenderDevice> render;
};

TEST_F(TheoraPlayerTest, TheCommittedIntroDecodesWhole) {
    TheoraDecoder decoder;
    ASSERT_TRUE(decoder.open(read_intro())) << decoder.last_error();
    EXPECT_EQ(decoder.picture_width(), 960);
    EXPECT_EQ(decoder.picture_height(), 540);
    EXPECT_DOUBLE_EQ(decoder.frame_rate(), 30.0);
    EXPECT_EQ(decoder.frame_count(), 90);
    EXPECT_NEAR(decoder.length_seconds(), 3.0, 1e-9);
    ASSERT_TRUE(decoder.has_audio());
    EXPECT_EQ(decoder.audio_channels(), 1);
    EXPECT_NEAR(decoder.audio_length_seconds(), 3.0, 1e-3);  // cut to the last granule, not a whole block
    int frames = 0;
    while (decoder.next_frame()) ++frames;
    EXPECT_FALSE(decoder.failed()) << decoder.last_error();
    EXPECT_EQ(frames, 90);
    // It plays again from the start.
    ASSERT_TRUE(decoder.rewind());
    EXPECT_EQ(decoder.frame_index(), -1);
    ASSERT_TRUE(decoder.next_frame());
    EXPECT_EQ(decoder.frame_index(), 0);
}

TEST_F(TheoraPlayerTest, WhatIsNoPlayableVideoIsRefusedWithItsReason) {
    const std::string intro = read_intro();
    const std::vector<std::size_t> video_pages = pages_of(intro, [&] {
        std::uint32_t s = 0;
        for (int i = 0; i < 4; ++i) s |= static_cast<std::uint32_t>(static_cast<unsigned char>(intro[14 + i])) << (8 * i);
        return s;
    }());
    ASSERT_GT(video_pages.size(), 4u);
    std::string sound_only, read_error;
    ASSERT_TRUE(PackageFiles::read_file(std::filesystem::path(SLIME_SOURCE_ROOT) / "tests/engine/sdl/fixtures/tone.ogg",
                                        sound_only, read_error));
    // The first two pages of the intro are the two streams' first pages; the third holds the
    // rest of the picture headers.
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "not an Ogg Theora video"},
        {"text", "this is not a video at all", "not an Ogg Theora video"},
        {"sound only", sound_only, "not an Ogg Theora video"},
        {"identification header only", intro.substr(0, video_pages[1]), "incomplete Theora headers"},
        {"headers but no frame", intro.substr(0, video_pages[2]), "without frames"},
    };
    for (const auto& c : cases) {
        TheoraDecoder decoder;
        EXPECT_FALSE(decoder.open(c.bytes)) << c.name;
        EXPECT_NE(decoder.last_error().find(c.message), std::string::npos) << c.name << ": " << decoder.last_error();
        std::string error;
        EXPECT_EQ(TheoraPlayer::open(render, nullptr, c.bytes, error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }

    PackageFiles files(SLIME_SOURCE_ROOT);
    std::string error;
    EXPECT_EQ(TheoraPlayer::load(render, nullptr, files, "assets/studio/missing.ogv", error), nullptr);
    EXPECT_NE(error.find("assets/studio/missing.ogv"), std::string::npos) << error;
    EXPECT_EQ(TheoraPlayer::load(render, nullptr, files, "../intro.ogv", error), nullptr);
    EXPECT_NE(error.find("Invalid package path"), std::string::npos) << error;
    TheoraVideoSource source(render, nullptr, files);
    EXPECT_NE(source.open(INTRO, error), nullptr) << error;
    EXPECT_EQ(source.open("assets/studio/logo.png", error), nullptr);
    EXPECT_NE(error.find("assets/studio/logo.png: not an Ogg Theora video"), std::string::npos) << error;
}

TEST_F(TheoraPlayerTest, FramesFollowTheCallersClockAndFinishOnce) {
    std::string error;
    auto player = TheoraPlayer::open(render, nullptr, grey_video(8, 10), error);
    ASSERT_TRUE(player) << error;
    EXPECT_EQ(player->texture()->size(), (Vector2{WIDTH, HEIGHT}));
    EXPECT_NEAR(player->length_seconds(), 0.8, 1e-12);
    EXPECT_FALSE(player->has_sound());
    int finished = 0;
    player->finished.connect([&] { ++finished; });

    player->advance(1.0);  // not started: nothing moves
    EXPECT_EQ(player->position_seconds(), 0.0);
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->is_playing());
    EXPECT_EQ(player->frame_index(), 0);  // the first frame shows at once
    EXPECT_EQ(shown_frame(*player), 0);

    // Table of clock steps: the frame on show is the one whose interval holds the time.
    const struct {
        double delta;
        int frame;
    } steps[] = {{0.05, 0}, {0.05, 1}, {0.0, 1}, {-3.0, 1}, {std::nan(""), 1}, {0.35, 4}, {0.049, 4}, {0.001, 5}};
    double time = 0.0;
    for (const auto& s : steps) {
        player->advance(s.delta);
        if (std::isfinite(s.delta) && s.delta > 0.0) time += s.delta;
        EXPECT_NEAR(player->position_seconds(), time, 1e-12) << s.delta;
        EXPECT_EQ(player->frame_index(), s.frame) << "at " << time;
        EXPECT_EQ(shown_frame(*player), s.frame) << "at " << time;
    }

    // Paused, the clock and the picture stand; resumed, they go on from there.
    player->set_paused(true);
    EXPECT_TRUE(player->is_paused());
    player->advance(10.0);
    EXPECT_NEAR(player->position_seconds(), 0.5, 1e-12);
    EXPECT_EQ(player->frame_index(), 5);
    player->set_paused(false);
    player->advance(0.1);
    EXPECT_EQ(player->frame_index(), 6);
    EXPECT_EQ(finished, 0);

    player->advance(0.2 - 1e-8);  // within the tolerance of the end
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player->is_playing());
    EXPECT_FALSE(player->failed());
    EXPECT_EQ(shown_frame(*player), 7);  // the last frame stays on show
    player->advance(1.0);
    EXPECT_EQ(finished, 1);

    // Played again it starts over; a long stall jumps to the end in one step.
    ASSERT_TRUE(player->play());
    EXPECT_EQ(shown_frame(*player), 0);
    player->advance(100.0);
    EXPECT_EQ(finished, 2);
    EXPECT_DOUBLE_EQ(player->position_seconds(), 0.8);

    // Stopped, it never reports an end.
    ASSERT_TRUE(player->play());
    player->stop();
    player->advance(100.0);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(player->is_playing());
}

// Plays at 60 frames a second until playback ends (or a bound that a hang would pass); the
// seconds played.
double play_out(TheoraPlayer& player, int& finished) {
    player.finished.connect([&] { ++finished; });
    EXPECT_TRUE(player.play());
    double time = 0.0;
    for (int i = 0; i < 1000 && player.is_playing(); ++i) {
        player.advance(1.0 / 60.0);
        time += 1.0 / 60.0;
    }
    return time;
}

TEST_F(TheoraPlayerTest, DamageMidStreamEndsPlaybackWithAFault) {
    const std::string intro = read_intro();
    std::uint32_t serial = 0;
    for (int i = 0; i < 4; ++i) serial |= static_cast<std::uint32_t>(static_cast<unsigned char>(intro[14 + i])) << (8 * i);
    const std::vector<std::size_t> pages = pages_of(intro, serial);
    const std::size_t page = pages[pages.size() / 2];
    const std::size_t header = 27 + static_cast<unsigned char>(intro[page + 26]);
    std::string damaged = intro;
    damaged[page + header + 10] = static_cast<char>(damaged[page + header + 10] ^ 0x5a);  // the checksum fails

    std::string error;
    auto player = TheoraPlayer::open(render, nullptr, damaged, error);
    ASSERT_TRUE(player) << "the start is whole: " << error;
    int finished = 0;
    const double time = play_out(*player, finished);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(player->failed());
    EXPECT_FALSE(player->is_playing());
    EXPECT_LT(time, 2.9) << "ended at the damage, not at the end";
    EXPECT_NE(player->last_error().find("lost to damaged data"), std::string::npos) << player->last_error();
    player->advance(1.0);
    EXPECT_EQ(finished, 1);

    // A file cut short is a shorter video, played to its end.
    auto cut = TheoraPlayer::open(render, nullptr, intro.substr(0, page), error);
    ASSERT_TRUE(cut) << error;
    finished = 0;
    EXPECT_NEAR(play_out(*cut, finished), cut->length_seconds(), 1.0 / 60.0);
    EXPECT_LT(cut->length_seconds(), 2.9);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(cut->failed()) << cut->last_error();
}

// The sound's length is known from its last granule position before anything is decoded, so
// a granule position far beyond the sound's packets (damage that keeps its checksum, or a hostile
// file) must not keep the intro on its last frame for days.
TEST_F(TheoraPlayerTest, AGranulePositionBeyondTheSoundCannotStretchTheVideo) {
    std::string intro = read_intro();
    {
        TheoraDecoder decoder;
        ASSERT_TRUE(decoder.open(intro)) << decoder.last_error();
        const auto samples = decoder.sound_track()->decode();
        EXPECT_NEAR(static_cast<double>(samples.size()) / decoder.audio_channels() / decoder.audio_rate(),
                    decoder.audio_length_seconds(), 1e-9)
            << "the decoded sound is as long as its granule position says";
    }
    const std::size_t second = intro.find("OggS", 1);
    ASSERT_NE(second, std::string::npos);
    std::uint32_t sound_serial = 0;
    for (int i = 0; i < 4; ++i) {
        sound_serial |= static_cast<std::uint32_t>(static_cast<unsigned char>(intro[second + 14 + i])) << (8 * i);
    }
    const std::size_t last = pages_of(intro, sound_serial).back();
    const std::uint64_t far = std::uint64_t{1} << 40;
    for (int i = 0; i < 8; ++i) intro[last + 6 + i] = static_cast<char>((far >> (8 * i)) & 0xff);
    auto* header = reinterpret_cast<unsigned char*>(intro.data() + last);
    ogg_page page{};
    page.header = header;
    page.header_len = 27 + header[26];
    page.body = header + page.header_len;
    for (int i = 0; i < header[26]; ++i) page.body_len += header[27 + i];
    ogg_page_checksum_set(&page);

    TheoraDecoder decoder;
    ASSERT_TRUE(decoder.open(intro)) << decoder.last_error();
    ASSERT_TRUE(decoder.has_audio());
    EXPECT_GE(decoder.audio_length_seconds(), 3.0 - 1e-3);
    EXPECT_LT(decoder.audio_length_seconds(), 10.0);
    std::string error;
    auto player = TheoraPlayer::open(render, nullptr, intro, error);
    ASSERT_TRUE(player) << error;
    int finished = 0;
    play_out(*player, finished);
    EXPECT_EQ(finished, 1);
}

// Bytes changed anywhere: the video is refused, or it plays and ends; it never hangs or
// touches memory it should not (the sanitizer build watches).
TEST_F(TheoraPlayerTest, ScrambledVideosAreRefusedOrEnd) {
    const std::string intro = read_intro();
    SeededStream stream(2026);
    int opened = 0;
    for (int round = 0; round < 40; ++round) {
        std::string bytes = intro;
        const int flips = static_cast<int>(stream.range_int(1, 6));
        for (int i = 0; i < flips; ++i) {
            const auto at = static_cast<std::size_t>(stream.range_int(0, static_cast<std::int64_t>(bytes.size()) - 1));
            bytes[at] = static_cast<char>(stream.range_int(0, 255));
        }
        std::string error;
        auto player = TheoraPlayer::open(render, nullptr, bytes, error);
        if (!player) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        ++opened;
        int finished = 0;
        play_out(*player, finished);
        EXPECT_EQ(finished, 1) << "round " << round;
        EXPECT_FALSE(player->is_playing()) << "round " << round;
    }
    EXPECT_GT(opened, 0);
}

TEST_F(TheoraPlayerTest, SoundPlaysOnItsBusAndPausesWithThePicture) {
    std::string error;
    auto audio = AudioDevice::open(error);
    ASSERT_TRUE(audio) << error;
    auto player = TheoraPlayer::open(render, audio, read_intro(), error);
    ASSERT_TRUE(player) << error;
    ASSERT_TRUE(player->has_sound());
    EXPECT_EQ(player->sound()->bus(), "Master");
    EXPECT_FALSE(player->set_audio_bus(""));
    EXPECT_EQ(player->sound()->bus(), "Master");
    // A bus the output lacks is made on the way.
    ASSERT_FALSE(audio->has_bus("Environment"));
    ASSERT_TRUE(player->set_audio_bus("Environment"));
    EXPECT_TRUE(audio->has_bus("Environment"));
    EXPECT_EQ(player->sound()->bus(), "Environment");
    ASSERT_TRUE(player->set_audio_bus("Environment"));  // and found the next time
    EXPECT_EQ(audio->bus_names().size(), 2u);
    audio->set_bus_volume_db("Environment", -6.0206);
    EXPECT_NEAR(player->sound()->effective_gain(), 0.5, 1e-4);

    player->wait_for_sound();
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->sound()->is_playing());
    player->set_paused(true);
    EXPECT_TRUE(player->sound()->is_paused());
    player->set_paused(false);
    EXPECT_FALSE(player->sound()->is_paused());
    player->advance(3.0);
    EXPECT_FALSE(player->is_playing());
    EXPECT_FALSE(player->sound()->is_playing());  // ends with the picture
}

// The sound is decoded on a worker: a picture started before it came plays on, and the sound
// joins at the picture's time rather than from its start, paused with the picture until resumed.
TEST_F(TheoraPlayerTest, ASoundThatComesLateJoinsThePictureWhereItIs) {
    std::string error;
    auto audio = AudioDevice::open(error);
    ASSERT_TRUE(audio) << error;
    double whole = 0.0;
    {
        auto reference = TheoraPlayer::open(render, audio, read_intro(), error);
        ASSERT_TRUE(reference) << error;
        reference->wait_for_sound();
        ASSERT_TRUE(reference->play());
        ASSERT_TRUE(reference->sound()->is_playing());
        whole = reference->sound()->clip()->length_seconds();
        ASSERT_NEAR(whole, 3.0, 0.05);  // the resampler's tail is lost in the conversion
    }
    for (const bool paused : {false, true}) {
        auto player = TheoraPlayer::open(render, audio, read_intro(), error);
        ASSERT_TRUE(player) << error;
        EXPECT_NEAR(player->length_seconds(), 3.0, 1e-3) << "known before the sound is decoded";
        ASSERT_TRUE(player->play());
        // The sound joins only in the player's own calls, so what this one saw is what it did.
        const bool at_once = player->sound()->is_playing();
        player->advance(1.0);
        const bool joined = player->sound()->is_playing();
        if (paused) player->set_paused(true);
        player->wait_for_sound();
        if (paused) {
            if (!joined) {
                EXPECT_FALSE(player->sound()->is_playing()) << "a paused picture keeps its sound back";
            }
            player->set_paused(false);
        }
        ASSERT_TRUE(player->sound()->is_playing()) << "paused " << paused;
        const double expected = at_once ? whole : whole - 1.0;
        EXPECT_NEAR(player->sound()->clip()->length_seconds(), expected, 1e-3) << "paused " << paused;
        player->advance(2.0);
        EXPECT_FALSE(player->sound()->is_playing()) << "ends with the picture";
        // Played again, the whole sound starts with the first frame.
        ASSERT_TRUE(player->play());
        EXPECT_NEAR(player->sound()->clip()->length_seconds(), whole, 1e-9);
    }
}

TEST(AudioClipTail, TheTailSharesTheSamplesFromItsTime) {
    testing::ensure_headless();
    std::string error;
    auto audio = AudioDevice::open(error);
    ASSERT_TRUE(audio) << error;
    auto clip = AudioClip::from_samples(audio, std::vector<float>(22050 * 2, 0.25f), 1, 22050, error);
    ASSERT_TRUE(clip) << error;
    const double whole = clip->length_seconds();
    ASSERT_NEAR(whole, 2.0, 0.05);
    const struct {
        double from;
        double length;  // negative: no tail
    } cases[] = {{-1.0, whole},         {0.0, whole},        {std::nan(""), whole}, {0.5, whole - 0.5},
                 {whole - 0.001, 0.001}, {whole, -1.0},      {9.0, -1.0}};
    for (const auto& c : cases) {
        const auto tail = AudioClip::tail_of(clip, c.from);
        if (c.length < 0.0) {
            EXPECT_EQ(tail, nullptr) << c.from;
            continue;
        }
        ASSERT_NE(tail, nullptr) << c.from;
        EXPECT_NEAR(tail->length_seconds(), c.length, 1e-4) << c.from;
    }
    // The tail keeps the samples alive after the whole clip is let go.
    auto tail = AudioClip::tail_of(clip, 1.0);
    clip.reset();
    ASSERT_TRUE(tail && tail->chunk());
    EXPECT_NEAR(tail->length_seconds(), whole - 1.0, 1e-4);
}

}  // namespace
}  // namespace engine
