/*
 * Tests that each monster has exactly one bestiary entry with its own display order, and that each
 * entry has milestones with distinct kill counts, by breaking a valid fixture one rule at a time.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/validation_fixture.h"

namespace game {
namespace {

using engine::Json;
using fixture::ValidationFixture;
using F = ValidationFixture;

TEST(BestiaryConfigValidatorTest, EntriesAndMilestones) {
    // Thresholds are compared within one entry: moss may not have two milestones at 10 kills, but
    // moss and slug may each have one there.
    F::expect_messages({
        {"a monster without an entry",
         [](F& f) {
             // The milestone is removed together with its entry, as it would otherwise point to an
             // entry that no longer exists and break a second rule.
             f.remove("bestiary_entry", "bestiary_spore");
             f.remove("bestiary_reward", "bestiary_spore_10");
         },
         "bestiary_entry: missing species monster_spore"},
        {"two entries for one monster",
         [](F& f) { f.row("bestiary_entry", "bestiary_slug")["monster_id"] = "monster_moss"; },
         "bestiary_entry: duplicate species or display order"},
        {"two entries with one display order",
         [](F& f) { f.row("bestiary_entry", "bestiary_slug")["sort_order"] = 1; },
         "bestiary_entry: duplicate species or display order"},
        {"milestones at 10 and 10 kills",
         [](F& f) { f.row("bestiary_reward", "bestiary_moss_50")["required_kills"] = 10; },
         "bestiary_reward: duplicate threshold"},
        {"two entries each with a milestone at 10 (the fixture)", [](F&) {}, ""},
        {"a milestone of no entry",
         [](F& f) {
             f.add("bestiary_reward", "bestiary_ghost_10",
                   {{"bestiary_entry_id", "bestiary_ghost"}, {"required_kills", 10}, {"coins", 5}});
         },
         "bestiary_reward: invalid entry"},
        {"an entry without milestones", [](F& f) { f.remove("bestiary_reward", "bestiary_slug_10"); },
         "bestiary_reward: missing milestones for bestiary_slug"},
    });
}

}  // namespace
}  // namespace game
