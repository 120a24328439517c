#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "engine/core/numbers.h"
#include "engine/sdl/screenshot.h"
#include "features/raid/shipped_raid.h"
#include "features/raid/views/raid_capture.h"
#include "features/raid/weapons/player_archery.h"
#include "features/raid/weapons/player_fire_magic.h"
#include "features/raid/weapons/player_storm_magic.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

constexpr double STEP = 1.0 / 60.0;

// The shipped test map played by `player_id`, on screen, with the weapon driven by hand.
class WeaponCapture {
public:
    explicit WeaponCapture(const std::string& player_id) : raid("map_test", false, player_id) {
        if (!raid.error.empty()) {
            error = raid.error;
            return;
        }
        screen = std::make_unique<RaidCapture>(raid);
        error = screen->error;
    }

    RaidWorld& world() { return screen->node->world(); }
    void frames(int count) { screen->frames(count); }
    // Saves the frame; with a zoom, the world around `centre` magnified.
    void save(const std::string& name, double zoom = 1.0, Vector2 centre = {}) {
        if (zoom == 1.0) {
            screen->save(name);
            return;
        }
        const Vector2 at = world().camera().world_to_screen(centre);
        screen->canvas->begin_frame(engine::Transform2D::make(Vector2{480, 270} - at * zoom, 0.0, {zoom, zoom}),
                                    engine::Color{1.0f, 0.0f, 1.0f, 1.0f});
        screen->tree.draw(*screen->canvas);
        screen->canvas->end_frame();
        const std::filesystem::path output = std::filesystem::current_path() / name;
        EXPECT_TRUE(engine::Screenshot::save_png(screen->device->renderer(), output.string(), error)) << error;
        std::cout << "capture: " << output << "\n";
    }
    // The colour at a world point of the last frame drawn at zoom 1.
    Uint32 pixel_at(Vector2 point) {
        std::string failure;
        SDL_Surface* shot = engine::Screenshot::read_pixels(screen->device->renderer(), failure);
        if (!shot) return 0;
        const Vector2 at = world().camera().world_to_screen(point);
        const int x = std::clamp(static_cast<int>(at.x), 0, shot->w - 1);
        const int y = std::clamp(static_cast<int>(at.y), 0, shot->h - 1);
        const Uint32 value =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shot->pixels) + y * shot->pitch)[x] & 0xFFFFFF;
        SDL_FreeSurface(shot);
        return value;
    }
    // An enemy that survives every hit and holds its attacks, so that only the weapon's pictures
    // are on show.
    std::string place(const char* monster, Vector2 point) {
        EnemyRecord* enemy = world().find_enemy(world().spawn_enemy(monster, point));
        if (!enemy) return {};
        enemy->hp = enemy->max_hp = 100000;
        enemy->cooldown = 1000.0;
        return enemy->uid;
    }
    // One frame with the player drawing `skill`, `progress` of the way, at its end: the world
    // steps, then holds still while the weapon poses the draw and the body turns to it.
    void frame_drawing(const SkillDef& skill, double progress) {
        RaidWorld& w = world();
        w.player_weapon()->begin_draw(skill, w);
        frames(1);
        w.set_paused(true);
        const double remaining = (1.0 - progress) * engine::Numbers::seconds(skill.windup_ms());
        w.player_weapon()->pose(&skill, remaining, w.reduced_motion());
        w.player_body().set_facing(w.player_weapon()->body_pose.direction);
        frames(1);
    }

    ShippedRaid raid;
    std::unique_ptr<RaidCapture> screen;  // null when the raid did not set up
    std::string error;
};

// Homing arrows on their way, the giant arrow with its trail through a row of enemies, hit
// flashes, and the bow drawn on the archer.
TEST(WeaponCaptureTest, ArcheryShotsAndFlashesInFlight) {
    WeaponCapture capture("player_riftwind");
    ASSERT_TRUE(capture.error.empty()) << capture.error;
    RaidWorld& world = capture.world();
    auto* bow = dynamic_cast<PlayerArchery*>(world.player_weapon());
    ASSERT_NE(bow, nullptr);
    for (EnemyRecord& enemy : world.enemies()) enemy.removed = true;
    world.place_player({480, 660});
    capture.frames(1);
    capture.place("monster_moss", {700, 660});
    capture.place("monster_sprout", {800, 660});
    capture.place("monster_moss", {900, 660});

    // The giant arrow, rightwards through the row; then a homing arrow up and left; then the
    // giant arrow drawn again, down and right.
    bow->begin_draw(*world.active_skill(), world);
    bow->release(world, *world.active_skill(), 40, 0.0);
    capture.frames(2);
    capture.place("monster_moss", {360, 540});
    bow->begin_draw(*world.basic_skill(), world);
    bow->release(world, *world.basic_skill(), 10, 0.0);
    capture.frames(5);
    capture.place("monster_puffball", {560, 760});
    capture.frame_drawing(*world.active_skill(), 0.7);

    ASSERT_FALSE(bow->shots.empty());
    ASSERT_FALSE(bow->impacts.empty());
    const ArcheryArrow& giant = bow->shots.front();
    ASSERT_TRUE(giant.pierces);
    EXPECT_TRUE(giant.trail_visible);
    capture.save("weapon_archery_capture.png");
    ASSERT_TRUE(capture.error.empty()) << capture.error;
    // The giant arrow is drawn above its ground point: its shaft differs from the grass below.
    const Vector2 shaft = giant.position - Vector2{20, giant.lift};
    EXPECT_NE(capture.pixel_at(shaft), capture.pixel_at(shaft + Vector2{0, 40}));
    // The bow drawn on the body, magnified.
    capture.save("weapon_archery_capture_bow.png", 5.0, world.player_position() - Vector2{0, 24});
}

// A bolt on its way, flashes of a hit and its splash, the sigil under the mage with its chain
// lightning just after a pulse, and the staff drawn.
TEST(WeaponCaptureTest, StormBoltsSigilAndLightningInFlight) {
    WeaponCapture capture("player_leiming");
    ASSERT_TRUE(capture.error.empty()) << capture.error;
    RaidWorld& world = capture.world();
    auto* staff = dynamic_cast<PlayerStormMagic*>(world.player_weapon());
    ASSERT_NE(staff, nullptr);
    for (EnemyRecord& enemy : world.enemies()) enemy.removed = true;
    world.place_player({480, 660});
    capture.frames(1);
    capture.place("monster_moss", {600, 620});
    capture.place("monster_sprout", {720, 560});
    capture.place("monster_moss", {820, 660});
    capture.place("monster_puffball", {700, 780});

    capture.place("monster_moss", {640, 670});  // within the splash of the first

    // The sigil; a bolt that has hit and splashed just before the first pulse, one on its way
    // after it, and the next bolt drawn. The shipped sigil pulses every 0.45 s.
    staff->begin_draw(*world.active_skill(), world);
    staff->release(world, *world.active_skill(), 36, 0.0);
    capture.frames(20);
    staff->begin_draw(*world.basic_skill(), world);
    staff->release(world, *world.basic_skill(), 12, 0.0);
    capture.frames(7);
    staff->begin_draw(*world.basic_skill(), world);
    staff->release(world, *world.basic_skill(), 12, 0.0);
    capture.frames(1);
    capture.frame_drawing(*world.basic_skill(), 0.6);

    ASSERT_TRUE(staff->field);
    EXPECT_EQ(staff->field->pulses, 1);
    EXPECT_EQ(staff->field->links.endpoints.size(), 5u);
    ASSERT_FALSE(staff->shots.empty());
    ASSERT_FALSE(staff->effects.empty());
    capture.save("weapon_storm_capture.png");
    ASSERT_TRUE(capture.error.empty()) << capture.error;
    capture.save("weapon_storm_capture_staff.png", 4.0, world.player_position() - Vector2{-30, 24});
    // The emblem lies on the ground beside the mage.
    EXPECT_NE(capture.pixel_at(staff->field->position + Vector2{30, 0}),
              capture.pixel_at(staff->field->position + Vector2{0, 120}));
}

// The fire mage's ground skill: the aim ring with its cast-range ring (and an invalid aim behind
// the rock), the meteor falling onto its warning, and the burning ground against the rock with
// burning enemies, their markers and rising numbers, and a fireball on its way.
TEST(WeaponCaptureTest, FireAimRingMeteorWarningAndBurningGround) {
    WeaponCapture capture("player_liaoxing");
    ASSERT_TRUE(capture.error.empty()) << capture.error;
    RaidWorld& world = capture.world();
    auto* fire = dynamic_cast<PlayerFireMagic*>(world.player_weapon());
    ASSERT_NE(fire, nullptr);
    for (EnemyRecord& enemy : world.enemies()) enemy.removed = true;
    // Left of the rock at (600, 300), which is 96 px square.
    world.place_player({400, 420});
    capture.frames(1);

    ASSERT_TRUE(world.begin_ground_aim());
    world.update_ground_aim({520, 330});
    capture.frames(1);
    EXPECT_TRUE(fire->preview.visible);
    EXPECT_TRUE(fire->preview.valid);
    capture.save("weapon_fire_capture_aim.png");
    world.update_ground_aim({700, 290});
    capture.frames(1);
    EXPECT_FALSE(fire->preview.valid) << "behind the rock";
    capture.save("weapon_fire_capture_invalid.png");

    // Cast against the rock's face, with enemies about the landing point.
    capture.place("monster_moss", {520, 300});
    capture.place("monster_sprout", {470, 250});
    capture.place("monster_puffball", {540, 390});
    world.update_ground_aim({510, 310});
    ASSERT_TRUE(world.commit_ground_aim());
    for (int i = 0; i < 60 && fire->meteors.empty(); ++i) capture.frames(1);
    ASSERT_EQ(fire->meteors.size(), 1u);
    capture.frames(36);  // near the end of its flight
    ASSERT_EQ(fire->meteors.size(), 1u);
    capture.save("weapon_fire_capture_meteor.png");
    ASSERT_TRUE(capture.error.empty()) << capture.error;

    for (int i = 0; i < 60 && !fire->meteors.empty(); ++i) capture.frames(1);
    ASSERT_EQ(fire->fields.size(), 1u);
    // Just past the field's second burn tick, and a fireball loosed at the moss.
    capture.frames(56);
    fire->begin_draw(*world.basic_skill(), world);
    fire->release(world, *world.basic_skill(), 12, 0.0);
    capture.frames(5);
    EXPECT_FALSE(fire->markers.empty());
    EXPECT_FALSE(fire->numbers.empty());
    capture.save("weapon_fire_capture_ground.png");
    ASSERT_TRUE(capture.error.empty()) << capture.error;
    capture.save("weapon_fire_capture_ground_zoom.png", 2.0, fire->fields[0].point);
    // The fill lies on the ground on the open side of the landing point, not beyond the rock.
    EXPECT_NE(capture.pixel_at(fire->fields[0].point + Vector2{-70, 40}),
              capture.pixel_at(fire->fields[0].point + Vector2{-200, 200}));
}

}  // namespace
}  // namespace game::raid_test
