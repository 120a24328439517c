/*
 * Checks which hit-sound rows, rule rows and sound files config validation accepts.
 * ValidationFixture::expect_messages takes the cases: a label, an edit of a valid fixture and the
 * message that must come back, where an empty message means that validation passes. Cases do not
 * build on one another, so a passing case can follow a failing one. Sound data is set through the
 * fixture's inspector, either as stream details or as raw bytes.
 */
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

// Takes table, row id, field and value and returns an edit; nothing changes until expect_messages
// applies it to a fixture.
constexpr auto set = &F::set;

const std::string MOSS = "assets/audio/hit/moss.wav";

// A repeated monster and an unknown one share a message, as do a missing rule and a second rule,
// so the text alone does not tell these causes apart.
TEST(EnemyHitAudioValidatorTest, OneSoundPerMonster) {
    F::expect_messages({
        {"two monsters on one file", set("enemy_hit_audio", "hit_slug", "path", MOSS),
         "enemy_hit_audio: duplicate sound path"},
        {"one monster twice", set("enemy_hit_audio", "hit_slug", "monster_id", "monster_moss"),
         "enemy_hit_audio: duplicate or unknown monster"},
        {"a monster that does not exist", set("enemy_hit_audio", "hit_slug", "monster_id", "monster_ghost"),
         "enemy_hit_audio: duplicate or unknown monster"},
        {"a monster without a sound", [](F& f) { f.remove("enemy_hit_audio", "hit_slug"); },
         "enemy_hit_audio: missing monster mapping"},
        {"no rule", [](F& f) { f.remove("enemy_hit_audio_rule", "enemy_hit_default"); },
         "enemy_hit_audio_rule: requires enemy_hit_default"},
        {"two rules", [](F& f) { f.add("enemy_hit_audio_rule", "enemy_hit_loud"); },
         "enemy_hit_audio_rule: requires enemy_hit_default"},
    });
}

// Bad paths fall under two messages: a wrong extension, a backslash or a leading slash is an
// invalid WAV path, while empty, dot and parent segments and a colon are noncanonical.
TEST(EnemyHitAudioValidatorTest, PathsAndStreams) {
    const auto path = [](std::string value) { return set("enemy_hit_audio", "hit_moss", "path", value); };
    F::expect_messages({
        {"an OGG path", path("assets/audio/hit/moss.ogg"), "enemy_hit_audio: invalid WAV path"},
        {"a backslash", path("assets\\audio\\moss.wav"), "enemy_hit_audio: invalid WAV path"},
        {"an absolute path", path("/assets/audio/moss.wav"), "enemy_hit_audio: invalid WAV path"},
        {"a doubled slash", path("assets/audio//moss.wav"), "enemy_hit_audio: noncanonical path"},
        {"a dot segment", path("assets/./audio/moss.wav"), "enemy_hit_audio: noncanonical path"},
        {"a parent segment", path("assets/audio/../moss.wav"), "enemy_hit_audio: noncanonical path"},
        {"a colon", path("assets/c:/moss.wav"), "enemy_hit_audio: noncanonical path"},
        {"nothing behind a canonical path", path("assets/audio/hit/none.wav"),
         "enemy_hit_audio: missing stream assets/audio/hit/none.wav"},
        {"two dots inside a name are canonical",
         [](F& f) {
             f.row("enemy_hit_audio", "hit_moss")["path"] = "assets/audio/hit/moss..wav";
             // The new path needs a registered stream too, or the case would end in the missing
             // stream message.
             f.inspector.add_audio("assets/audio/hit/moss..wav", {"wav", false, 0.2});
         },
         ""},
        {"bytes that are no WAV", [](F& f) { f.inspector.add_file(MOSS, "RIFF"); },
         "enemy_hit_audio: expected WAV"},
        {"a WAV file", [](F& f) { f.inspector.add_file(MOSS, AudioFixture::wav(4410, 44100, 1, 0)); }, ""},
        {"a WAV file set to loop",
         [](F& f) { f.inspector.add_file(MOSS, AudioFixture::wav(4410, 44100, 1, 1)); },
         "enemy_hit_audio: looping or empty stream"},
        {"a WAV file without samples",
         [](F& f) { f.inspector.add_file(MOSS, AudioFixture::wav(0, 44100, 1, 0)); },
         "enemy_hit_audio: looping or empty stream"},
    });
}

}  // namespace
}  // namespace game
