// The floor of a start as a process of its own: exec, the pack read, hashed, parsed and checked,
// the platform opened (window, software renderer, fonts, sound device) and one frame of an empty
// tree drawn and presented; nothing of the game's own start-up. It logs its phases as the game
// does (SLIME_STARTUP_LOG), so one benchmark run sets the two side by side.
#include <cstdio>
#include <cstdlib>

#include "app/startup_log.h"
#include "core/config/config_catalog.h"
#include "engine/core/package_files.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "engine/sdl/sdl_platform.h"

int main() {
    game::StartupLog::begin();
    const auto root = engine::PackageFiles::default_root();
    const engine::SdlImageDecoder images;
    game::ConfigCatalog catalog(root, images);
    if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
        std::fprintf(stderr, "%s\n", catalog.last_error().c_str());
        return 1;
    }
    game::StartupLog::mark("pack");
    engine::SdlPlatform platform;
    engine::SdlPlatform::Options options;
    options.software = true;
    options.package_root = root;
    if (!platform.open(options)) {
        std::fprintf(stderr, "%s\n", platform.last_error().c_str());
        return 1;
    }
    game::StartupLog::mark("platform");
    engine::SceneTree tree;
    engine::FrameLoop& loop = platform.attach(tree);
    loop.step(0.0);
    game::StartupLog::mark("first_frame");
    return 0;
}
