// capture_profiles NAME OUT: writes the prepared profile NAME (a stored profile file, envelope and
// all) to OUT; capture_profiles --list prints the names. The pack is the game's default package.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/config_catalog.h"
#include "engine/core/package_files.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/session/game_session.h"
#include "features/session/memory_save_file_system.h"
#include "features/session/save_repository.h"
#include "profile_recipes.h"

namespace {

constexpr const char* SCRATCH = "/capture/profile.json";

int fail(const std::string& line) {
    std::fprintf(stderr, "capture_profiles: %s\n", line.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using game::ProfileRecipes;
    if (argc == 2 && std::string_view(argv[1]) == "--list") {
        for (const ProfileRecipes::Entry& entry : ProfileRecipes::all()) std::printf("%.*s\n", static_cast<int>(entry.name.size()), entry.name.data());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: capture_profiles NAME OUT | --list\n");
        return 2;
    }
    const ProfileRecipes::Entry* recipe = ProfileRecipes::find(argv[1]);
    if (!recipe) return fail(std::string("no profile named ") + argv[1]);

    const engine::SdlImageDecoder images;
    game::ConfigCatalog catalog(engine::PackageFiles::default_root(), images);
    if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) return fail(catalog.last_error());
    auto files = std::make_shared<game::MemorySaveFileSystem>();
    engine::Json profile;
    {
        game::GameSession session(files);
        if (!session.setup(catalog, SCRATCH)) return fail(session.last_error());
        profile = session.profile();
    }
    recipe->edit(catalog, profile);
    std::string text;
    if (!game::SaveRepository::envelope_text(profile, text)) return fail("the profile does not serialise");
    // The game checks the result as it loads it; a recipe that breaks a rule fails there, loudly.
    {
        game::GameSession check(files);
        files->put(SCRATCH, text);
        if (!check.setup(catalog, SCRATCH)) return fail(std::string(argv[1]) + ": " + check.last_error());
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return fail(std::string("cannot write ") + argv[2]);
    return 0;
}
