#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/package_files.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/texture_cache.h"
#include "features/raid/player_archery.h"
#include "features/raid/player_storm_magic.h"
#include "features/raid/views/raid_world_node.h"
#include "features/session/game_session.h"
#include "features/session/memory_save_file_system.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

constexpr double STEP = 1.0 / 60.0;

// Lets the capture own and select a player on a new profile.
class CaptureSession : public GameSession {
public:
    using GameSession::GameSession;
    using GameSession::_commit;
};

// The shipped pack and its art, a new profile that owns and plays `player_id`, departed for the
// shipped test map, and the raid drawn by the SDL backend into memory.
class WeaponCapture {
public:
    explicit WeaponCapture(const std::string& player_id) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (catalog.load_pack() != ConfigCatalog::LoadStatus::ok) {
            error = "pack: " + catalog.last_error();
            return;
        }
        session = std::make_unique<CaptureSession>(files);
        session->utc_clock = [] { return std::int64_t{1704110400}; };
        session->seed_generators(1, 2);
        if (!session->setup(catalog, "/saves/profile.json")) {
            error = "session: " + session->last_error();
            return;
        }
        engine::Json profile = session->profile();
        profile["owned_players"].push_back(player_id);
        profile["selected_player_id"] = player_id;
        profile["equipment"]["weapon"] = "";
        if (!session->_commit(profile) || !session->begin_raid("map_test")) {
            error = "session: " + session->last_error();
            return;
        }
        device = engine::RenderDevice::create_offscreen(960, 540, error);
        if (!device) return;
        textures = std::make_unique<engine::TextureCache>(device, engine::PackageFiles(root));
        canvas = std::make_unique<engine::SdlCanvas>(device);
        canvas->set_feather(1.5);
        auto owned = std::make_unique<RaidWorldNode>(inspector, *textures);
        node = owned.get();
        node->world().random_hex = [](std::size_t bytes) { return std::string(bytes * 2, '7'); };
        tree.get_root()->add_child(std::move(owned));
        if (!node->setup(*session, "map_test")) error = "world: " + node->world().last_error;
    }

    RaidWorld& world() { return node->world(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) tree.iteration(STEP);
    }
    // Draws the frame and saves it in the build folder; its path. With a zoom, the page shows
    // the world around `centre` magnified.
    std::filesystem::path save(const std::string& name, double zoom = 1.0, Vector2 centre = {}) {
        engine::Transform2D view;
        if (zoom != 1.0) {
            const Vector2 screen = world()._camera.world_to_screen(centre);
            view = engine::Transform2D::make(Vector2{480, 270} - screen * zoom, 0.0, {zoom, zoom});
        }
        canvas->begin_frame(view, engine::Color{1.0f, 0.0f, 1.0f, 1.0f});
        tree.draw(*canvas);
        canvas->end_frame();
        const std::filesystem::path output = std::filesystem::current_path() / name;
        std::string failure;
        if (!engine::Screenshot::save_png(device->renderer(), output.string(), failure)) error = failure;
        std::cout << "capture: " << output << "\n";
        return output;
    }
    // The colour at a world point of the last frame drawn.
    Uint32 pixel_at(Vector2 point) {
        std::string failure;
        SDL_Surface* shot = engine::Screenshot::read_pixels(device->renderer(), failure);
        if (!shot) return 0;
        const Vector2 screen = world()._camera.world_to_screen(point);
        const int x = std::clamp(static_cast<int>(screen.x), 0, shot->w - 1);
        const int y = std::clamp(static_cast<int>(screen.y), 0, shot->h - 1);
        const Uint32 value =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shot->pixels) + y * shot->pitch)[x] & 0xFFFFFF;
        SDL_FreeSurface(shot);
        return value;
    }
    // A moss that stands its ground, however hard it is hit.
    std::string place(const char* monster, Vector2 point) {
        EnemyRecord* enemy = world()._spawn_enemy(monster, point);
        if (!enemy) return {};
        enemy->hp = enemy->max_hp = 100000;
        return enemy->uid;
    }
    // Holds the player in the windup of `skill` with `progress` of it drawn when the frames end.
    void hold_windup(const SkillDef& skill, double progress, int frames_left) {
        world().player_weapon->begin_draw(skill, world());
        world()._pending_skill = world().catalog->get<SkillDef>(skill.id());
        world()._windup = (1.0 - progress) * static_cast<double>(skill.windup_ms()) / 1000.0 + frames_left * STEP;
    }

    std::filesystem::path root = engine::PackageFiles::default_root();
    FileResourceInspector inspector{root};
    ConfigCatalog catalog{root, inspector};
    std::shared_ptr<MemorySaveFileSystem> files = std::make_shared<MemorySaveFileSystem>();
    std::unique_ptr<CaptureSession> session;
    std::shared_ptr<engine::RenderDevice> device;
    std::unique_ptr<engine::TextureCache> textures;
    std::unique_ptr<engine::SdlCanvas> canvas;
    engine::SceneTree tree;
    RaidWorldNode* node = nullptr;
    std::string error;
};

// Homing arrows on their way, the giant arrow with its trail through a row of enemies, hit
// flashes, and the bow drawn on the archer.
TEST(WeaponCaptureTest, ArcheryShotsAndFlashesInFlight) {
    WeaponCapture capture("player_riftwind");
    ASSERT_TRUE(capture.error.empty()) << capture.error;
    RaidWorld& world = capture.world();
    auto* bow = dynamic_cast<PlayerArchery*>(world.player_weapon.get());
    ASSERT_NE(bow, nullptr);
    for (EnemyRecord& enemy : world.enemies) enemy.removed = true;
    world.player_body.position = world.player_position = {480, 660};
    capture.frames(1);
    capture.place("monster_moss", {700, 660});
    capture.place("monster_sprout", {800, 660});
    capture.place("monster_moss", {900, 660});

    // The giant arrow, rightwards through the row; then a homing arrow up and left; then the
    // giant arrow drawn again, down and right.
    bow->begin_draw(*world._active_skill, world);
    bow->release(world, *world._active_skill, 40, 0.0);
    capture.frames(2);
    capture.place("monster_moss", {360, 540});
    bow->begin_draw(*world._basic_skill, world);
    bow->release(world, *world._basic_skill, 10, 0.0);
    capture.frames(5);
    capture.place("monster_puffball", {560, 760});
    capture.hold_windup(*world._active_skill, 0.7, 1);
    capture.frames(1);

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
    capture.save("weapon_archery_capture_bow.png", 5.0, world.player_position - Vector2{0, 24});
}

// A bolt on its way, flashes of a hit and its splash, the sigil under the mage with its chain
// lightning just after a pulse, and the staff drawn.
TEST(WeaponCaptureTest, StormBoltsSigilAndLightningInFlight) {
    WeaponCapture capture("player_leiming");
    ASSERT_TRUE(capture.error.empty()) << capture.error;
    RaidWorld& world = capture.world();
    auto* staff = dynamic_cast<PlayerStormMagic*>(world.player_weapon.get());
    ASSERT_NE(staff, nullptr);
    for (EnemyRecord& enemy : world.enemies) enemy.removed = true;
    world.player_body.position = world.player_position = {480, 660};
    capture.frames(1);
    capture.place("monster_moss", {600, 620});
    capture.place("monster_sprout", {720, 560});
    capture.place("monster_moss", {820, 660});
    capture.place("monster_puffball", {700, 780});

    capture.place("monster_moss", {640, 670});  // within the splash of the first

    // The sigil; a bolt that has hit and splashed just before the first pulse, one on its way
    // after it, and the next bolt drawn. The shipped sigil pulses every 0.45 s.
    staff->begin_draw(*world._active_skill, world);
    staff->release(world, *world._active_skill, 36, 0.0);
    capture.frames(20);
    staff->begin_draw(*world._basic_skill, world);
    staff->release(world, *world._basic_skill, 12, 0.0);
    capture.frames(7);
    staff->begin_draw(*world._basic_skill, world);
    staff->release(world, *world._basic_skill, 12, 0.0);
    capture.frames(1);
    capture.hold_windup(*world._basic_skill, 0.6, 1);
    capture.frames(1);

    ASSERT_TRUE(staff->field);
    EXPECT_EQ(staff->field->pulses, 1);
    EXPECT_EQ(staff->field->links.endpoints.size(), 5u);
    ASSERT_FALSE(staff->shots.empty());
    ASSERT_FALSE(staff->effects.empty());
    capture.save("weapon_storm_capture.png");
    ASSERT_TRUE(capture.error.empty()) << capture.error;
    capture.save("weapon_storm_capture_staff.png", 4.0, world.player_position - Vector2{-30, 24});
    // The emblem lies on the ground beside the mage.
    EXPECT_NE(capture.pixel_at(staff->field->position + Vector2{30, 0}),
              capture.pixel_at(staff->field->position + Vector2{0, 120}));
}

}  // namespace
}  // namespace game::raid_test
