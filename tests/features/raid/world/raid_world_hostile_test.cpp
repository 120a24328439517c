#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/rift/rift_cards.h"
#include "features/raid/rift/rift_map.h"
#include "features/raid/rift/rift_skills.h"
#include "features/raid/shipped_raid.h"
#include "features/raid/weapons/player_fire_magic.h"
#include "features/raid/world/raid_world.h"
#include "features/session/raid_result.h"
#include "features/session/session_messages.h"

namespace game::raid_test {
namespace {

constexpr double STEP = 1.0 / 60.0;
constexpr double HUGE_STEP = 1e9;

// A shipped raid with what it said and settled.
struct Hostile {
    explicit Hostile(const char* map_id, const char* player_id) : raid(map_id, true, player_id) {
        if (!raid.world) return;
        raid.world->notice.connect([this](const std::string& message) { notices.push_back(message); });
        raid.session->settled.connect([this](const RaidResult&) { ++settlements; });
    }
    RaidWorld& world() { return *raid.world; }

    ShippedRaid raid;
    std::vector<std::string> notices;
    int settlements = 0;
};

std::string profile_bytes(Hostile& h) {
    std::string bytes;
    h.raid.files->read("/saves/profile.json", 1 << 24, bytes);
    return bytes;
}

// Takes the first card of every offer until the floor is fought.
void pick_until_battle(Hostile& h) {
    auto* rift = dynamic_cast<RiftMap*>(h.world().random_map());
    ASSERT_TRUE(rift);
    for (int guard = 0; guard < 8 && rift->state() == FloorState::choosing; ++guard) {
        RiftCards* deck = RiftCards::of(h.raid.session.get());
        ASSERT_TRUE(deck && !deck->pending_choices().empty());
        ASSERT_TRUE(rift->choose(h.world(), deck->pending_floor(), deck->pending_choices()[0], deck->pending_token()));
    }
    ASSERT_EQ(rift->state(), FloorState::battle);
}

// One huge step on a sub-stepping clock: it returns having run a bounded part of the step, and
// the raid goes on with ordinary steps afterwards.
void expect_bounded_clock(Hostile& h, const std::function<double()>& clock, double longest_run) {
    const double before = clock();
    h.world().step(HUGE_STEP);
    const double after = clock();
    EXPECT_GT(after, before) << "the huge step reached the clock";
    EXPECT_LE(after - before, longest_run + 1e-6) << "the backlog of a huge step is dropped";
    EXPECT_TRUE(h.world().player_position().is_finite());
    if (h.world().can_step()) {
        h.world().step(STEP);
        EXPECT_NEAR(clock() - after, STEP, 1e-9) << "ordinary steps run as before";
    }
}

struct HostileCase {
    const char* name;
    const char* map_id;
    const char* player_id;
    std::function<void(Hostile&)> act;
};

// Calls a careless or hostile caller can make on a raid: each returns promptly and leaves the
// raid sound. Run under the sanitizer build too.
TEST(RaidWorldHostileTest, HostileCallsReturnPromptlyAndLeaveTheRaidSound) {
    const HostileCase cases[] = {
        {"a billion-second step with fire magic in the tower", "map_tower", "player_liaoxing",
         [](Hostile& h) {
             auto* fire = dynamic_cast<PlayerFireMagic*>(h.world().player_weapon());
             ASSERT_TRUE(fire);
             // A fireball in flight, so the sub-steps have work to do.
             h.world().set_attack_held(true);
             for (int i = 0; i < 30; ++i) h.world().step(STEP);
             h.world().set_attack_held(false);
             expect_bounded_clock(h, [fire] { return fire->time; },
                                  PlayerFireMagic::MAX_SUB_STEPS * PlayerFireMagic::MAX_SUB_STEP);
         }},
        {"a billion-second step with a rift archer and an auto card", "map_rift", "player_riftwind",
         [](Hostile& h) {
             pick_until_battle(h);
             auto* skills = dynamic_cast<RiftSkills*>(h.world().rift_skills());
             ASSERT_TRUE(skills);
             ASSERT_FALSE(skills->remaining.empty()) << "an auto card is held";
             h.world().set_attack_held(true);
             // A sub-step lasts at most the longest cooldown, far below a minute.
             expect_bounded_clock(h, [skills] { return skills->time; },
                                  RiftSkills::MAX_SUB_STEPS * 60.0);
         }},
        {"a finite but huge move vector moves the slime as a unit vector does", "map_test", "",
         [](Hostile& h) {
             RaidWorld& w = h.world();
             const auto moved = [&w](engine::Vector2 input) {
                 const engine::Vector2 before = w.player_position();
                 w.set_move_input(input);
                 w.step(STEP);
                 return w.player_position() - before;
             };
             const engine::Vector2 unit = moved({1.0, 0.0});
             ASSERT_GT(unit.x, 0.0);
             for (const engine::Vector2 huge : {engine::Vector2{1e200, 0.0}, engine::Vector2{1.7e308, 0.0}}) {
                 const engine::Vector2 got = moved(huge);
                 EXPECT_NEAR(got.x, unit.x, 1e-9) << huge.x;
                 EXPECT_NEAR(got.y, 0.0, 1e-9) << huge.x;
             }
         }},
        {"a second end of a settled raid is refused with the settled raid's message", "map_test", "",
         [](Hostile& h) {
             RaidWorld& w = h.world();
             w.finish(true, "成功撤离");
             ASSERT_EQ(h.settlements, 1) << h.raid.session->last_error();
             const std::string saved = profile_bytes(h);
             h.notices.clear();
             w.finish(true, "成功撤离");
             EXPECT_EQ(h.settlements, 1) << "a settled raid settles once";
             ASSERT_EQ(h.notices.size(), 1u);
             EXPECT_EQ(h.notices[0], std::string(RaidWorld::SETTLEMENT_NOT_SAVED) + SessionMessages::ALREADY_SETTLED);
             EXPECT_EQ(h.raid.session->last_error(), SessionMessages::ALREADY_SETTLED);
             EXPECT_EQ(profile_bytes(h), saved) << "the settled result stands";
             // As any refused settlement: held for a retry, which the session refuses the same way.
             EXPECT_TRUE(w.pending_settlement().has_value());
             EXPECT_EQ(w.interact_hint(), RaidWorld::RETRY_HINT);
             EXPECT_FALSE(w.can_step());
         }},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hostile h(c.map_id, c.player_id);
        ASSERT_EQ(h.raid.error, "");
        c.act(h);
    }
}

}  // namespace
}  // namespace game::raid_test
