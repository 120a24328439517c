/*
 * Tests the audio checks by breaking a valid set of clips, rules and streams one change at a time.
 * Each row hands expect_messages a label, a change to the fixture and the message it should lead
 * to. The clip rows and the files behind them are separate: changes to rows go through the
 * fixture's tables, changes to streams through its inspector, and a clip is valid when both agree
 * with its role.
 */
#include "core/config/validators/audio_config_validator.h"

#include <gtest/gtest.h>

#include <string>

#include "support/audio_fixture.h"
#include "support/validation_fixture.h"

namespace game {
namespace {

using engine::Json;
using fixture::AudioFixture;
using fixture::ValidationFixture;
using F = ValidationFixture;

constexpr auto set = &F::set;

// The stream behind the mus_hub clip in the fixture; removing it from the inspector leaves that
// clip without one.
const std::string HUB = "assets/audio/mus_hub.ogg";

TEST(AudioConfigValidatorTest, Roles) {
    // The number of clips is judged before their names, so a sixteenth clip with an unknown id is
    // reported as a wrong count. To reach the message about roles, the cases rename an existing
    // clip and keep the count at fifteen. Spot bounds may be equal, but 20.5 as the minimum
    // exceeds the maximum of 20.
    F::expect_messages({
        {"fourteen clips", [](F& f) { f.remove("audio_clip", "env_leaves"); },
         "audio_clip: requires 15 audio roles"},
        {"sixteen clips, one unknown",
         [](F& f) {
             f.add("audio_clip", "mus_boss", {{"path", HUB}, {"bus", "Music"}, {"loop", true}});
         },
         "audio_clip: requires 15 audio roles"},
        {"fifteen with one unknown role", set("audio_clip", "env_leaves", "id", "env_wind"),
         "audio_clip: duplicate or unknown role"},
        {"fifteen with amb_hub twice", set("audio_clip", "amb_forest", "id", "amb_hub"),
         "audio_clip: duplicate or unknown role"},
        {"a looping cue", set("audio_clip", "cue_success", "loop", true),
         "audio_clip/cue_success: invalid bus or loop"},
        {"leaves on the ambience bus", set("audio_clip", "env_leaves", "bus", "Ambience"),
         "audio_clip/env_leaves: invalid bus or loop"},
        {"a rule of another id", set("audio_rule", "audio_default", "id", "audio_other"),
         "audio_rule: requires audio_default"},
        {"two rules",
         [](F& f) {
             // audio_default is still present here, so the rule must be the sole row as well as
             // have the right id.
             f.add("audio_rule", "audio_more", {{"spot_min_seconds", 1}, {"spot_max_seconds", 2}});
         },
         "audio_rule: requires audio_default"},
        {"equal spot bounds", set("audio_rule", "audio_default", "spot_min_seconds", 20), ""},
        {"a reversed spot interval", set("audio_rule", "audio_default", "spot_min_seconds", 20.5),
         "audio_rule: reversed interval"},
    });
}

TEST(AudioConfigValidatorTest, StreamsAndPaths) {
    const auto path = [](std::string value) { return set("audio_clip", "mus_hub", "path", value); };
    // Two adjacent dots are refused even inside a file name, where they do not climb to a parent
    // directory. add_file supplies raw bytes that have to be recognised as Ogg Vorbis, while
    // add_audio states format, loop flag and length directly.
    F::expect_messages({
        {"a WAV path", path("assets/audio/mus_hub.wav"), "audio_clip/mus_hub: invalid path"},
        {"two dots inside a name", path("assets/audio/mus..hub.ogg"), "audio_clip/mus_hub: invalid path"},
        {"a backslash", path("assets\\audio\\mus_hub.ogg"), "audio_clip/mus_hub: invalid path"},
        {"an absolute path", path("/assets/audio/mus_hub.ogg"), "audio_clip/mus_hub: invalid path"},
        {"nothing behind the path", [](F& f) { f.inspector.remove(HUB); },
         "audio_clip/mus_hub: missing stream"},
        {"bytes that are no Ogg Vorbis", [](F& f) { f.inspector.add_file(HUB, "OggS but nothing else"); },
         "audio_clip/mus_hub: expected OGG"},
        {"a looping Ogg Vorbis file",
         [](F& f) { f.inspector.add_file(HUB, AudioFixture::ogg(44100, 44100, {"LOOP=1"})); }, ""},
        {"an Ogg Vorbis file set not to loop",
         [](F& f) { f.inspector.add_file(HUB, AudioFixture::ogg(44100, 44100, {})); },
         "audio_clip/mus_hub: import loop mismatch or empty stream"},
        {"a cue stream set to loop",
         [](F& f) {
             // The length of 2.0 is valid, so the loop flag alone causes the message: cues must
             // not loop.
             f.inspector.add_audio("assets/audio/cue_failure.ogg", {"ogg", true, 2.0});
         },
         "audio_clip/cue_failure: import loop mismatch or empty stream"},
        {"an empty stream",
         [](F& f) {
             // The loop flag suits mus_hub here, which leaves the zero length as the cause.
             f.inspector.add_audio(HUB, {"ogg", true, 0.0});
         },
         "audio_clip/mus_hub: import loop mismatch or empty stream"},
    });
}

TEST(AudioConfigValidatorTest, RoleList) {
    EXPECT_EQ(AudioConfigValidator::ROLES.size(), 15u);
    // ASSERT stops the test on a null result, which the next line would otherwise dereference.
    ASSERT_NE(AudioConfigValidator::role("amb_spore_glow"), nullptr);
    EXPECT_EQ(AudioConfigValidator::role("amb_spore_glow")->bus, "Ambience");
    EXPECT_EQ(AudioConfigValidator::role("mus_boss"), nullptr);
}

}  // namespace
}  // namespace game
