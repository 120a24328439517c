#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/canvas.h"
#include "features/raid/rift/rift_skills.h"
#include "features/raid/rift/rift_skills_fixture.h"
#include "features/raid/shipped_raid.h"
#include "features/raid/views/raid_capture.h"
#include "features/raid/views/raid_world_node.h"
#include "features/raid/world/raid_map_controller.h"

namespace game::raid_test {
namespace {

using engine::Rect2;
using engine::Vector2;

// A rift floor being fought: the player in the middle of the room and two stone blocks.
class CaptureFloor : public RaidMapController {
public:
    static constexpr Vector2 PLAYER{800, 500};
    static inline const std::vector<Rect2> BLOCKS{{1040, 330, 40, 120}, {640, 440, 40, 120}};

    bool setup(RaidWorld& world, std::string_view, std::string_view) override {
        world.place_player(PLAYER);
        world.set_exit({1400, 500}, nullptr);
        for (const Rect2& block : BLOCKS) {
            world.space().add_static_body(std::span<const Rect2>(&block, 1), RaidWorld::SOLID_LAYER);
        }
        return true;
    }
    void spawn_contents(RaidWorld&) override {}
    void update(RaidWorld&, double, bool) override {}
    void begin_frame() override {}
    FloorState state() const override { return FloorState::battle; }
    std::int64_t alive_count(const RaidWorld&) const override { return 1; }
};

// The shipped rift with the test's cards, on screen, its auto-skills advanced by hand while the
// enemies stand still.
class RiftSkillsCapture {
public:
    RiftSkillsCapture() : raid("map_rift", false) {
        if (!raid.error.empty()) {
            error = raid.error;
            return;
        }
        auto owned_deck = std::make_unique<HeldCards>();
        deck = owned_deck.get();
        raid.session->set_rift_cards(std::move(owned_deck));
        screen = std::make_unique<RaidCapture>(raid, "map_rift", "", [](RaidWorld& world) {
            world.set_controller_factory([](std::string_view) { return std::make_unique<CaptureFloor>(); });
        });
        node = screen->node;
        if (!node) {
            error = screen->error;
            return;
        }
        skills = dynamic_cast<RiftSkills*>(node->world().rift_skills());
        if (!skills) error = "no auto-skills";
        // The room under everything: the floor and the blocks the pictures are cut by.
        auto* backdrop = node->add<engine::Node2D>("Backdrop");
        backdrop->set_z_index(-10);
        backdrop->draw_callback = [](engine::Canvas& c) {
            c.draw_rect({0, 0, 1600, 1000}, engine::Color::from_hex("171629"));
            c.draw_rect({80, 80, 1440, 840}, engine::Color::from_hex("3a3e5c"));
            for (const Rect2& block : CaptureFloor::BLOCKS) {
                c.draw_rect(block, engine::Color::from_hex("65758b"));
                c.draw_rect(block, engine::Color::from_hex("171629"), false, 4.0);
            }
        };
    }

    RaidWorld& world() { return node->world(); }

    std::string place(const char* monster, Vector2 at) {
        EnemyRecord* enemy = world().find_enemy(world().spawn_enemy(monster, at));
        if (!enemy) return {};
        enemy->hp = enemy->max_hp = 100000;
        return enemy->uid;
    }

    // Takes the card and casts it at once (its own cooldown only).
    void cast(const std::string& card, std::int64_t level = 1) {
        deck->held[card] = level;
        skills->sync_cards(world());
        for (RiftSkills::Cooldown& entry : skills->remaining) entry.seconds = entry.card_id == card ? 0.0 : 100.0;
        skills->advance(world(), 0.0001);
    }

    // Saves the frame; with a zoom, the world around `centre` magnified.
    std::filesystem::path save(const std::string& name, double zoom = 1.0, Vector2 centre = {}) {
        node->sync_views();
        engine::Transform2D view{};
        if (zoom != 1.0) {
            const Vector2 at = world().camera().world_to_screen(centre);
            view = engine::Transform2D::make(Vector2{480, 270} - at * zoom, 0.0, {zoom, zoom});
        }
        const std::filesystem::path output = screen->save(name, view);
        if (!screen->error.empty()) error = screen->error;
        return output;
    }

    ShippedRaid raid;
    HeldCards* deck = nullptr;
    std::string error;
    std::unique_ptr<RaidCapture> screen;
    RaidWorldNode* node = nullptr;
    RiftSkills* skills = nullptr;
};

// Every kind at once around the player: an acid pool against the right block, a meteor falling
// on the enemy up-left, a chain through two enemies below, darts on their way, the blades, a frost
// burst cut by the left block, the healing pulse and the shield; then the meteor's impact.
TEST(RiftSkillsCaptureTest, EveryAutoSkillPicture) {
    RiftSkillsCapture capture;
    ASSERT_TRUE(capture.error.empty()) << capture.error;
    RaidWorld& world = capture.world();
    for (EnemyRecord& enemy : world.enemies()) enemy.removed = true;
    // The meteor first, so that its rock is close to landing when the others are cast.
    capture.place("monster_sprout", {610, 330});
    capture.cast("rift_meteor");
    capture.skills->advance(world, 0.55);
    capture.place("monster_moss", {1000, 400});
    capture.cast("rift_acid");
    capture.place("monster_puffball", {900, 640});
    capture.place("monster_moss", {1010, 700});
    capture.place("monster_moss", {1150, 560});
    capture.cast("rift_blade");
    capture.cast("rift_frost");
    world.session()->raid.hp = world.session()->raid.max_hp / 2;
    capture.cast("rift_pulse");
    capture.cast("rift_shield");
    capture.cast("rift_chain");
    capture.cast("rift_bolt", 5);
    RiftSkills& skills = *capture.skills;
    for (RiftSkills::Cooldown& entry : skills.remaining) entry.seconds = 100.0;
    skills.advance(world, 0.12);

    std::set<std::string> kinds;
    for (const RiftPicture* picture : skills.pictures()) kinds.insert(std::string(to_string(picture->kind)));
    EXPECT_EQ(kinds, (std::set<std::string>{"acid", "blade", "bolt", "chain", "frost", "meteor", "pulse", "shield"}));
    capture.save("rift_skills_capture.png");
    ASSERT_TRUE(capture.error.empty()) << capture.error;
    capture.save("rift_skills_capture_player.png", 3.0, world.player_position() - Vector2{0, 20});
    capture.save("rift_skills_capture_acid.png", 3.0, {1010, 400});

    skills.advance(world, 0.15);  // the meteor strikes at 0.8 s
    kinds.clear();
    for (const RiftPicture* picture : skills.pictures()) kinds.insert(std::string(to_string(picture->kind)));
    EXPECT_EQ(kinds.count("impact"), 1u);
    capture.save("rift_skills_capture_impact.png");
}

}  // namespace
}  // namespace game::raid_test
