#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/package_files.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/raid/modes/raid_modes.h"
#include "features/raid/world/raid_world.h"
#include "features/session/game_session.h"
#include "features/session/memory_save_file_system.h"

namespace game::raid_test {

// The shipped pack and its assets, a new profile in memory at a fixed clock, departed for
// `map_id`, and (unless the test makes its own) a world on it whose random bytes are fixed. With a
// `player_id` the profile owns and plays that player, with no weapon worn.
class ShippedRaid {
public:
    explicit ShippedRaid(const std::string& map_id = "map_test", bool with_world = true,
                         const std::string& player_id = {}) {
        if (catalog.load_pack() != ConfigCatalog::LoadStatus::ok) {
            error = "pack: " + catalog.last_error();
            return;
        }
        auto owned = std::make_unique<Session>(files);
        Session& own = *owned;
        session = std::move(owned);
        session->utc_clock = [] { return std::int64_t{1704110400}; };
        session->seed_generators(1, 2);
        if (!session->setup(catalog, "/saves/profile.json")) {
            error = "session: " + session->last_error();
            return;
        }
        if (!player_id.empty()) {
            engine::Json profile = session->profile();
            profile["owned_players"].push_back(player_id);
            profile["selected_player_id"] = player_id;
            profile["equipment"]["weapon"] = "";
            if (!own._commit(profile)) {
                error = "session: " + session->last_error();
                return;
            }
        }
        if (!session->begin_raid(map_id)) {
            error = "session: " + session->last_error();
            return;
        }
        if (!with_world) return;
        world = std::make_unique<RaidWorld>(inspector);
        RaidModes::install(*world);
        world->set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, '7'); });
        if (!world->setup(*session, map_id)) error = "world: " + world->last_error();
    }

    std::filesystem::path root = engine::PackageFiles::default_root();
    engine::SdlImageDecoder images;
    FileResourceInspector inspector{root, images};
    ConfigCatalog catalog{root, inspector};
    std::shared_ptr<MemorySaveFileSystem> files = std::make_shared<MemorySaveFileSystem>();
    std::unique_ptr<GameSession> session;
    std::unique_ptr<RaidWorld> world;
    std::string error;  // empty when everything set up

private:
    // Lets the helper choose the player on the new profile.
    class Session : public GameSession {
    public:
        using GameSession::GameSession;
        using GameSession::_commit;
    };
};

}  // namespace game::raid_test
