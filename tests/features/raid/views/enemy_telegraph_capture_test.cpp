#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/numbers.h"
#include "features/raid/views/raid_capture.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

Uint32 pixel(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
}

// The shipped monsters' attack warnings, shots, zones and flashes over the shipped test map, drawn
// by the SDL backend into memory and saved in the build folder:
//   enemy_telegraphs_close.png  the fans, the blast and the ground zone, part way through
//   enemy_telegraphs_lanes.png  the charge and every shot's lanes, a single and two spreads
//   enemy_attacks_released.png  shots in flight, a zone and a charge a moment after the release
class EnemyTelegraphCapture : public ::testing::Test {
protected:
    // The camera's view starts here: the page shows world x 220..1180, y 530..1070.
    static constexpr Vector2 VIEW_ORIGIN{220, 530};

    void SetUp() override {
        ASSERT_TRUE(raid.error.empty()) << raid.error;
        ASSERT_TRUE(capture.node) << capture.error;
        node = capture.node;
        RaidWorld& world = node->world();
        // The map's own enemies leave; the player stands at the bottom centre of the page.
        for (EnemyRecord& enemy : world.enemies()) enemy.removed = true;
        place_player(screen(480, 470));
    }

    static Vector2 screen(double x, double y) { return VIEW_ORIGIN + Vector2{x, y}; }

    // The player's body drawn at `point`, facing up, with the camera on the page's centre.
    void place_player(Vector2 point) {
        RaidWorld& world = node->world();
        world.place_player(screen(480, 270));
        world.player_body().position = point;
        world.player_body().set_facing({0, -1});
    }

    // A `monster_id` at `at` winding up towards `target`, `progress` of the way.
    void telegraph(const std::string& monster_id, Vector2 at, Vector2 target, double progress) {
        RaidWorld& world = node->world();
        const std::string uid = world.spawn_enemy(monster_id, at);
        ASSERT_FALSE(uid.empty()) << monster_id;
        EnemyRecord& enemy = *world.find_enemy(uid);
        // The attack locks onto where the player stands when its windup begins.
        const Vector2 body = world.player_body().position;
        world.place_player(target);
        enemy.state = EnemyState::windup;
        const double windup = engine::Numbers::seconds(enemy.skill->windup_ms());
        enemy.windup = windup * (1.0 - progress);
        enemy.cooldown = 100.0;
        world.enemy_combat().begin(world, enemy);
        world.enemy_combat().update_warning(enemy);
        enemy.body.set_facing(enemy.attack_direction);
        place_player(body);
    }

    // The page as last drawn; the caller frees it.
    SDL_Surface* read() {
        std::string error;
        SDL_Surface* shot = engine::Screenshot::read_pixels(capture.device->renderer(), error);
        EXPECT_TRUE(shot) << error;
        return shot;
    }

    ShippedRaid raid{"map_test", false};
    RaidCapture capture{raid};
    RaidWorldNode* node = nullptr;
};

TEST_F(EnemyTelegraphCapture, CloseAttacksPartWayThroughTheirWindup) {
    RaidWorld& world = node->world();
    world.set_paused(true);
    // Fans: the moss and the beetle to the right, the treant's hammer downwards.
    telegraph("monster_moss", screen(90, 110), screen(200, 110), 0.2);
    telegraph("monster_beetle", screen(90, 330), screen(200, 330), 0.6);
    telegraph("monster_treant", screen(330, 90), screen(330, 300), 0.45);
    // The puffball's blast around itself, the mushroom's zone at its target.
    telegraph("monster_puffball", screen(600, 160), screen(640, 200), 0.7);
    telegraph("monster_mushroom", screen(900, 250), screen(760, 390), 0.35);
    capture.frames(1);
    capture.save("enemy_telegraphs_close.png");
    ASSERT_EQ(node->enemy_attacks()->get_child_count(), 5);

    SDL_Surface* shot = read();
    ASSERT_TRUE(shot);
    // Inside the zone's disc at its target the ground is tinted red.
    const Uint32 inside = pixel(shot, 760, 415);
    const Uint32 beside = pixel(shot, 760, 500);
    EXPECT_NE(inside, beside);
    SDL_FreeSurface(shot);
}

TEST_F(EnemyTelegraphCapture, LanesOfTheChargeAndEveryShot) {
    RaidWorld& world = node->world();
    world.set_paused(true);
    telegraph("monster_wolf", screen(60, 60), screen(400, 60), 0.3);
    telegraph("monster_sprout", screen(60, 150), screen(400, 150), 0.5);
    telegraph("monster_crystal", screen(60, 240), screen(400, 240), 0.75);
    telegraph("monster_thornvine", screen(60, 380), screen(400, 380), 0.1);
    telegraph("monster_rift_shade", screen(900, 300), screen(600, 300), 0.6);
    capture.frames(1);
    capture.save("enemy_telegraphs_lanes.png");
    EXPECT_EQ(node->enemy_attacks()->get_child_count(), 5);
}

TEST_F(EnemyTelegraphCapture, TheAttacksAMomentAfterTheirRelease) {
    RaidWorld& world = node->world();
    // In the middle of the page, so the camera stays while the world runs.
    place_player(screen(480, 270));
    const Vector2 player = world.player_position();
    telegraph("monster_sprout", screen(100, 300), player, 0.9);
    telegraph("monster_crystal", screen(700, 420), player, 0.9);
    telegraph("monster_thornvine", screen(480, 20), player, 0.9);
    telegraph("monster_rift_shade", screen(120, 60), player, 0.9);
    telegraph("monster_mushroom", screen(780, 330), screen(650, 170), 0.9);
    telegraph("monster_puffball", screen(250, 470), screen(280, 480), 0.98);
    telegraph("monster_treant", screen(880, 40), screen(880, 140), 0.98);
    telegraph("monster_wolf", screen(900, 500), player, 0.9);
    capture.frames(22);
    capture.save("enemy_attacks_released.png");
    EXPECT_FALSE(world.projectiles().empty());
    EXPECT_FALSE(world.enemy_combat().zones.empty());
}

}  // namespace
}  // namespace game::raid_test
