/*
 * Holds the text form of the raid enums fixed in both directions. States and facings are compared
 * with words spelled out here, while attack and picture kinds are walked through their own name
 * tables, forward and back.
 */
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/records/enemy_attack_kind.h"
#include "features/raid/records/enemy_state.h"
#include "features/raid/records/facing.h"
#include "features/raid/records/rift_picture_kind.h"

namespace game {
namespace {

// The words traces print and picture paths carry: a changed word changes every trace's hash or
// loses a picture.
TEST(EnumWordsTest, StatesAndFacingsKeepTheirWords) {
    // Spelled out by hand, so a new state is checked only once it has a row here. The word for
    // returning is "return", which C++ reserves and an enumerator cannot be called.
    const std::vector<std::pair<EnemyState, std::string_view>> states = {
        {EnemyState::idle, "idle"},       {EnemyState::chase, "chase"},     {EnemyState::windup, "windup"},
        {EnemyState::charge, "charge"},   {EnemyState::recover, "recover"}, {EnemyState::returning, "return"},
        {EnemyState::dying, "dying"},     {EnemyState::dead, "dead"}};
    for (const auto& [state, word] : states) EXPECT_EQ(to_string(state), word);
    EXPECT_TRUE(in_attack(EnemyState::charge));
    EXPECT_FALSE(in_attack(EnemyState::chase));

    const std::vector<std::pair<Facing, std::string_view>> facings = {
        {Facing::down, "down"}, {Facing::up, "up"}, {Facing::left, "left"}, {Facing::right, "right"}};
    for (const auto& [facing, word] : facings) {
        EXPECT_EQ(to_string(facing), word);
        EXPECT_DOUBLE_EQ(to_vector(facing).length(), 1.0) << word;
    }
    EXPECT_EQ(to_vector(Facing::up), engine::Vector2(0, -1)) << "+y points down the screen";
}

TEST(EnumWordsTest, PackWordsReadBackToTheirKindsAndOthersToNone) {
    // Walking the table covers new entries by themselves, but it proves only that both directions
    // agree: a word changed in the table still passes.
    for (const auto& [kind, word] : ENEMY_ATTACK_KIND_NAMES.entries) {
        EXPECT_EQ(enemy_attack_kind(word), kind) << word;
        EXPECT_EQ(to_string(kind), word);
    }
    EXPECT_EQ(enemy_attack_kind("Radial"), EnemyAttackKind::unknown) << "words are matched exactly";
    EXPECT_EQ(enemy_attack_kind(""), EnemyAttackKind::unknown);
    EXPECT_TRUE(to_string(EnemyAttackKind::unknown).empty());

    for (const auto& [kind, word] : RIFT_PICTURE_KIND_NAMES.entries) {
        EXPECT_EQ(rift_picture_kind(word), kind) << word;
        EXPECT_EQ(to_string(kind), word);
    }
    // An unmatched picture word converts to false, where attack kinds have an unknown value
    // instead.
    EXPECT_FALSE(rift_picture_kind("stat"));
}

}  // namespace
}  // namespace game
