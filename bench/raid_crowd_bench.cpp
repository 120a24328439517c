// A crowd fight: 150 tough enemies of every shipped monster chasing and attacking the player,
// who holds the attack and casts the active skill every second, once with each weapon. One
// benchmark iteration is one fixed step of the raid (goal: at most 1 ms in Release), and the same
// scene drawn by the software renderer at 960 x 540 (a frame: the step and the drawing). The
// plain slime's step also runs with a crowd of 1,200, packed closer, where the cost of each
// enemy shows. The frames are a fixed window of the fight; their floor replays the textured quads
// and text runs of those frames as plain copies in bare SDL, on the same renderer and page: what
// the frames cannot go below.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/package_files.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/font_library.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "engine/sdl/text_renderer.h"
#include "engine/sdl/texture_cache.h"
#include "features/raid/modes/raid_mode_factory.h"
#include "features/raid/modes/raid_modes.h"
#include "features/raid/views/raid_world_node.h"
#include "features/raid/world/raid_world.h"
#include "features/session/game_session.h"
#include "features/session/memory_save_file_system.h"

namespace {

constexpr int CROWD = 150;
constexpr int LARGE_CROWD = 1200;
constexpr double STEP = 1.0 / 60.0;
constexpr int FRAME_WINDOW = 120;  // frames of the crowd fight a frame benchmark runs
constexpr const char* STATIC_MAP = "map_test";
constexpr const char* SEED = "crowd-bench";

// Lets the benchmark choose the player of the new profile.
class BenchSession : public game::GameSession {
public:
    using GameSession::GameSession;
    using GameSession::_commit;
};

// The shipped pack, a new profile in memory playing `player_id` (no weapon worn), departed for
// the map and a world on it: a bare simulation, or a world node in a tree drawn offscreen.
struct CrowdRaid {
    CrowdRaid(const std::string& player_id, const std::string& map_id, bool drawn, int crowd = CROWD) {
        if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
            error = catalog.last_error();
            return;
        }
        session.seed_generators(1, 2);
        if (!session.setup(catalog, "/saves/profile.json")) {
            error = session.last_error();
            return;
        }
        engine::Json profile = session.profile();
        if (!session.owns_player(player_id)) profile["owned_players"].push_back(player_id);
        profile["selected_player_id"] = player_id;
        profile["equipment"]["weapon"] = "";
        if (!session._commit(profile) || !session.begin_raid(map_id)) {
            error = session.last_error();
            return;
        }
        if (drawn) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            device = engine::RenderDevice::create_offscreen(960, 540, error);
            if (!device) return;
            textures = std::make_unique<engine::TextureCache>(device, engine::PackageFiles(root));
            fonts = std::make_unique<engine::FontLibrary>(engine::PackageFiles(root));
            text = std::make_unique<engine::TextRenderer>(device, *fonts);
            canvas = std::make_unique<engine::SdlCanvas>(device, text.get());
            canvas->set_feather(1.5);
            auto owned = std::make_unique<game::RaidWorldNode>(inspector, *textures);
            node = owned.get();
            world = &node->world();
            tree.get_root()->add_child(std::move(owned));
        } else {
            bare = std::make_unique<game::RaidWorld>(inspector);
            game::RaidModes::install(*bare);
            world = bare.get();
        }
        world->set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, '7'); });
        const bool ready = node ? node->setup(session, map_id, SEED) : world->setup(session, map_id, SEED);
        if (!ready) {
            error = world->last_error();
            return;
        }
        spawn_crowd(crowd);
    }

    // Spread by the golden angle over rings out to about 700 units from a point beside the
    // player (a larger crowd packed closer, so it covers about as much ground per enemy
    // squared), on open ground (a point in a wall or off the map is passed over), every one
    // chasing, with a life that outlasts the run.
    void spawn_crowd(int crowd) {
        const double spacing = 4.0 * std::sqrt(static_cast<double>(CROWD) / crowd);
        std::vector<std::string> monsters;
        for (const auto& monster : catalog.rows<game::MonsterDef>()) monsters.push_back(monster->id());
        const engine::Vector2 centre = world->player_position() + engine::Vector2{300, 0};
        int placed = 0;
        for (int i = 0; placed < crowd && i < 40 * crowd; ++i) {
            const engine::Vector2 at =
                centre + engine::Vector2::from_angle(i * 2.399963) * (120.0 + spacing * placed);
            const bool on_map = at.x > 24 && at.y > 24 && at.x < world->world_size().x - 24 &&
                                at.y < world->world_size().y - 24;
            if (!on_map || world->space().intersect_circle(at, 24.0, game::RaidWorld::SOLID_LAYER)) continue;
            const std::string uid =
                world->spawn_enemy(monsters[static_cast<std::size_t>(placed) % monsters.size()], at);
            if (game::EnemyRecord* enemy = world->find_enemy(uid)) {
                enemy->state = game::EnemyState::chase;
                enemy->max_hp = enemy->hp = 1'000'000'000;
                ++placed;
            }
        }
    }

    // One step of the fight: the player cannot die or run out of time, holds the attack, walks a
    // slow circle and casts its skill once a second.
    void fight_step() {
        session.raid.hp = session.raid.max_hp;
        if (session.raid.elapsed > 60.0) session.raid.elapsed = 0.0;
        world->set_move_input(engine::Vector2::from_angle(step_count * 0.02) * 0.5);
        world->set_attack_held(true);
        if (step_count % 60 == 0) world->request_skill();
        ++step_count;
    }

    void draw() {
        canvas->begin_frame(engine::Transform2D{});
        tree.draw(*canvas);
        canvas->end_frame();
        SDL_RenderFlush(device->renderer());
    }

    // Hit points the crowd has lost: the player's weapon kept firing into it.
    double damage_dealt() const {
        double total = 0.0;
        for (const game::EnemyRecord& e : world->enemies()) total += static_cast<double>(e.max_hp - e.hp);
        return total;
    }

    std::int64_t living() const {
        std::int64_t n = 0;
        for (const game::EnemyRecord& e : world->enemies()) n += e.alive ? 1 : 0;
        return n;
    }

    std::filesystem::path root = engine::PackageFiles::default_root();
    engine::SdlImageDecoder images;
    game::FileResourceInspector inspector{root, images};
    game::ConfigCatalog catalog{root, inspector};
    BenchSession session{std::make_shared<game::MemorySaveFileSystem>()};
    std::shared_ptr<engine::RenderDevice> device;
    std::unique_ptr<engine::TextureCache> textures;
    std::unique_ptr<engine::FontLibrary> fonts;
    std::unique_ptr<engine::TextRenderer> text;
    std::unique_ptr<engine::SdlCanvas> canvas;
    engine::SceneTree tree;
    game::RaidWorldNode* node = nullptr;
    std::unique_ptr<game::RaidWorld> bare;
    game::RaidWorld* world = nullptr;
    std::int64_t step_count = 0;
    std::string error;
};

// The forest when this build generates it, else the static test map.
std::string crowd_map() { return game::RaidModeFactory::controller("forest_v1") ? "map_forest" : STATIC_MAP; }

void BM_CrowdFiring(benchmark::State& state, const char* player_id) {
    CrowdRaid raid(player_id, crowd_map(), false, static_cast<int>(state.range(0)));
    if (!raid.error.empty()) return state.SkipWithError(raid.error.c_str());
    // Into the thick of it first: the crowd closes in and the weapon's shots fill the air.
    for (int i = 0; i < 120; ++i) {
        raid.fight_step();
        raid.world->step(STEP);
    }
    for (auto _ : state) {
        raid.fight_step();
        raid.world->step(STEP);
        if (!raid.world->can_step()) {
            state.SkipWithError("the raid ended during the run");
            break;
        }
    }
    state.counters["enemies"] = static_cast<double>(raid.living());
    state.counters["hits_taken"] = static_cast<double>(raid.session.raid.damage_events);
    state.counters["damage_dealt"] = raid.damage_dealt();
    state.SetLabel(raid.world->map_id());
}
BENCHMARK_CAPTURE(BM_CrowdFiring, slash, "player_slime")
    ->Arg(CROWD)
    ->Arg(LARGE_CROWD)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CrowdFiring, archery, "player_riftwind")->Arg(CROWD)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CrowdFiring, storm, "player_leiming")->Arg(CROWD)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CrowdFiring, fire, "player_liaoxing")->Arg(CROWD)->Unit(benchmark::kMicrosecond);

// Into the thick of it as frames, then one frame drawn (the first rasterises the pictures: not
// what a frame costs after it). False, with the benchmark skipped, when the raid is not there.
bool approach_drawn(benchmark::State& state, CrowdRaid& raid) {
    if (!raid.device) {
        state.SkipWithError(("no software renderer: " + raid.error).c_str());
        return false;
    }
    if (!raid.error.empty()) {
        state.SkipWithError(raid.error.c_str());
        return false;
    }
    for (int i = 0; i < 120; ++i) {
        raid.fight_step();
        raid.tree.iteration(STEP);
    }
    raid.draw();
    return true;
}

// The same fight as frames: the tree's step (the world and its views) and the software drawing.
// The fight thickens as it goes (more shots, more numbers), so a run is a fixed window of it, the
// same frames whatever the build's speed: one iteration a frame, FRAME_WINDOW of them.
void BM_CrowdFrame(benchmark::State& state, const char* player_id) {
    CrowdRaid raid(player_id, crowd_map(), true, static_cast<int>(state.range(0)));
    if (!approach_drawn(state, raid)) return;
    for (auto _ : state) {
        raid.fight_step();
        raid.tree.iteration(STEP);
        raid.draw();
    }
    state.counters["enemies"] = static_cast<double>(raid.living());
    state.counters["draw_calls"] = raid.canvas->stats().draw_calls;
    state.counters["triangles"] = raid.canvas->stats().triangles;
    state.counters["cached_shapes"] = raid.canvas->stats().cached_shapes;
    state.counters["shapes_made"] = raid.canvas->stats().shape_textures_made;
    state.counters["kept_copies"] = raid.canvas->stats().kept_copies;
    state.SetLabel(raid.world->map_id());
}

// The floor of those frames: after the same approach, each frame of the window is drawn with its
// quads and text runs noted; then each iteration clears the page and copies one frame's, in
// turn, from the same rasters, and flushes.
void BM_CrowdFrameFloor(benchmark::State& state, const char* player_id) {
    CrowdRaid raid(player_id, crowd_map(), true, static_cast<int>(state.range(0)));
    if (!approach_drawn(state, raid)) return;
    std::vector<std::vector<engine::SdlCanvas::DrawnQuad>> frames(FRAME_WINDOW);
    for (std::vector<engine::SdlCanvas::DrawnQuad>& quads : frames) {
        raid.fight_step();
        raid.tree.iteration(STEP);
        raid.canvas->set_quad_log(&quads);
        raid.draw();
        raid.canvas->set_quad_log(nullptr);
    }
    SDL_Renderer* renderer = raid.device->renderer();
    std::size_t frame = 0, quad_count = 0;
    for (auto _ : state) {
        const std::vector<engine::SdlCanvas::DrawnQuad>& quads = frames[frame++ % frames.size()];
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const engine::SdlCanvas::DrawnQuad& quad : quads) {
            SDL_RenderCopyF(renderer, quad.texture, &quad.source, &quad.dest);
        }
        SDL_RenderFlush(renderer);
        quad_count += quads.size();
    }
    state.counters["enemies"] = static_cast<double>(raid.living());
    state.counters["quads"] = frame > 0 ? static_cast<double>(quad_count) / static_cast<double>(frame) : 0.0;
    state.SetLabel(raid.world->map_id());
}

// Frames and their floors at three crowd sizes.
void crowd_sizes(benchmark::internal::Benchmark* b) {
    b->Arg(CROWD)->Arg(300)->Arg(600)->Iterations(FRAME_WINDOW)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_CrowdFrame, slash, "player_slime")->Apply(crowd_sizes);
BENCHMARK_CAPTURE(BM_CrowdFrameFloor, slash, "player_slime")->Apply(crowd_sizes);
BENCHMARK_CAPTURE(BM_CrowdFrame, archery, "player_riftwind")->Apply(crowd_sizes);
BENCHMARK_CAPTURE(BM_CrowdFrameFloor, archery, "player_riftwind")->Apply(crowd_sizes);
BENCHMARK_CAPTURE(BM_CrowdFrame, storm, "player_leiming")->Apply(crowd_sizes);
BENCHMARK_CAPTURE(BM_CrowdFrameFloor, storm, "player_leiming")->Apply(crowd_sizes);
BENCHMARK_CAPTURE(BM_CrowdFrame, fire, "player_liaoxing")->Apply(crowd_sizes);
BENCHMARK_CAPTURE(BM_CrowdFrameFloor, fire, "player_liaoxing")->Apply(crowd_sizes);

}  // namespace
