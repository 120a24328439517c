#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "features/raid/raid_world_fixture.h"
#include "features/raid/rift/rift_skills.h"
#include "features/session/rift_card_deck.h"

namespace game::raid_test {

// A deck whose held cards and card values the test sets; they survive the deck's set-up.
class HeldCards : public RiftCardDeck {
public:
    std::map<std::string, std::int64_t, std::less<>> held;
    std::map<std::string, double, std::less<>> values;

    engine::Json levels() const override {
        engine::Json out = engine::Json::object();
        for (const auto& [card, level] : held) out[card] = level;
        return out;
    }
    double value(std::string_view effect) const override {
        const auto found = values.find(effect);
        return found == values.end() ? 0.0 : found->second;
    }
};

// The world pack with the rift's eight auto cards. Auto-skill damage is 10 × value_bp / 10000
// (base damage 10, no damage bonus); elites take half of a frost slow.
//
// | card   | interval | other timing                      | level 1                | level 2              |
// | bolt   | 1 s      | range 400, 600 px/s, radius 6     | 10 damage, 1 dart      | 10 damage, 3 darts   |
// | chain  | 1 s      | range 300, jumps of 150           | 10 damage, 2 jumps     |                      |
// | blade  | 2 s      | radius 60, 0.25 s pulses for 1 s  | 10 per pulse           |                      |
// | acid   | 3 s      | radius 60, range 400, 0.5 s for 2 s | 5 per pulse          | 8 per pulse          |
// | meteor | 2 s      | radius 60, range 400, 0.5 s delay | 20 damage              |                      |
// | frost  | 2 s      | radius 120, slow for 1.5 s        | 10 damage, slow 3333   |                      |
// | shield | 4 s      | lasts 3 s                         | 25 % of max hp         |                      |
// | pulse  | 4 s      |                                   | heals 20 % of max hp   |                      |
inline fixture::PackFixture rift_skills_pack() {
    fixture::PackFixture pack = world_pack();
    pack.add_row("rift_rule", "rift_default",
                 {{"map_id", "map_rift"}, {"card_interval", 3}, {"max_auto", 8}, {"max_level", 5},
                  {"base_damage", 10}, {"elite_every", 2}, {"elite_slow_bp", 5000}});
    const auto skill = [&](const std::string& kind, engine::Json timing) {
        const std::string card = "rift_" + kind;
        pack.add_row("rift_card", card, {{"kind", "auto"}, {"effect", kind}});
        timing["card_id"] = card;
        for (const char* field : {"interval_ms", "duration_ms", "tick_ms", "radius", "range", "speed", "delay_ms",
                                  "chain_range"}) {
            if (!timing.contains(field)) timing[field] = 0;
        }
        pack.add_row("rift_auto_skill", "auto_" + kind, timing);
    };
    const auto level = [&](const std::string& kind, int number, int value_bp, int count = 1, int slow_bp = 0) {
        const std::string card = "rift_" + kind;
        pack.add_row("rift_card_level", card + "_" + std::to_string(number),
                     {{"card_id", card}, {"level", number}, {"value_bp", value_bp}, {"count", count},
                      {"slow_bp", slow_bp}});
    };
    skill("bolt", {{"interval_ms", 1000}, {"range", 400}, {"speed", 600}, {"radius", 6}});
    skill("chain", {{"interval_ms", 1000}, {"range", 300}, {"chain_range", 150}});
    skill("blade", {{"interval_ms", 2000}, {"duration_ms", 1000}, {"tick_ms", 250}, {"radius", 60}});
    skill("acid", {{"interval_ms", 3000}, {"duration_ms", 2000}, {"tick_ms", 500}, {"radius", 60}, {"range", 400}});
    skill("meteor", {{"interval_ms", 2000}, {"radius", 60}, {"range", 400}, {"delay_ms", 500}});
    skill("frost", {{"interval_ms", 2000}, {"duration_ms", 1500}, {"radius", 120}});
    skill("shield", {{"interval_ms", 4000}, {"duration_ms", 3000}});
    skill("pulse", {{"interval_ms", 4000}});
    level("bolt", 1, 10000);
    level("bolt", 2, 10000, 3);
    level("chain", 1, 10000, 2);
    level("blade", 1, 10000);
    level("acid", 1, 5000);
    level("acid", 2, 8000);
    level("meteor", 1, 20000);
    level("frost", 1, 10000, 1, 3333);
    level("shield", 1, 2500);
    level("pulse", 1, 2000);
    return pack;
}

// A rift world fought on a fake floor ("battle", nothing pending) with the player at (200, 200),
// the test's deck, and no walls unless the test builds them.
class RiftSkillsTest : public RaidWorldTest {
protected:
    void SetUp() override {
        RaidWorldTest::SetUp();
        load_pack(rift_skills_pack());
    }

    std::unique_ptr<RaidWorld> rift_world() {
        auto world = make_world();
        EXPECT_TRUE(setup_rift(*world)) << world->last_error();
        return world;
    }

    // Departs for the rift with the test's deck and sets `world` up on the fake floor.
    bool setup_rift(RaidWorld& world) {
        prepare_rift(world);
        return world.setup(*session, "map_rift") && take_skills(world);
    }

    // Departs for the rift with the test's deck; `world` will play the fake floor.
    void prepare_rift(RaidWorld& world) {
        session = departed("map_rift");
        auto owned = std::make_unique<HeldCards>();
        deck = owned.get();
        session->set_rift_cards(std::move(owned));
        auto controller = std::make_unique<FakeController>();
        controller->floor_state = FloorState::battle;
        controller->alive = 1;
        world.set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, 'a'); });
        use_controller(world, std::move(controller));
    }

    // After the world's set-up: its auto-skills, and no damage bonus.
    bool take_skills(RaidWorld& world) {
        skills = dynamic_cast<RiftSkills*>(world.rift_skills());
        EXPECT_TRUE(skills) << "the rift runs its auto-skills";
        session->raid.stats.damage_bonus = 0;
        return skills != nullptr;
    }

    // An enemy that stands where it is put, with `hp` hit points.
    std::string place(RaidWorld& world, engine::Vector2 at, std::int64_t hp = 1000) {
        const std::string uid = world.spawn_enemy("monster_moss", at);
        EnemyRecord* enemy = world.find_enemy(uid);
        EXPECT_TRUE(enemy);
        if (enemy) enemy->hp = enemy->max_hp = hp;
        return uid;
    }

    std::int64_t hp_of(RaidWorld& world, const std::string& uid) {
        const EnemyRecord* enemy = world.find_enemy(uid);
        return enemy ? enemy->hp : -1;
    }

    void hold(const std::string& card, std::int64_t level = 1) { deck->held[card] = level; }

    // A solid of collision layer 1 over the rectangle.
    static void wall(RaidWorld& world, double x, double y, double w, double h) {
        const engine::Rect2 rect{x, y, w, h};
        world.space().add_static_body(std::span<const engine::Rect2>(&rect, 1), RaidWorld::SOLID_LAYER);
    }

    HeldCards* deck = nullptr;
    RiftSkills* skills = nullptr;
};

}  // namespace game::raid_test
