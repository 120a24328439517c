// The game's entry point. For now it serves the pack check alone: with --verify-config it loads
// the configuration pack headless (no window, no audio device), prints one line and exits 0 when
// the pack loaded, 1 when it failed. Anything else exits 0 until the shell arrives.
#include <cstdio>

#include "app/command_line.h"
#include "core/config/config_catalog.h"

int main(int argc, char** argv) {
    if (!game::CommandLine::from_main(argc, argv).verify_config()) return 0;
    game::ConfigCatalog catalog;
    if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
        std::fprintf(stderr, "PACKAGED_CONFIG_FAILED: %s\n", catalog.last_error().c_str());
        return 1;
    }
    std::printf("PACKAGED_CONFIG_OK tables=%lld rows=%lld version=%s\n", static_cast<long long>(catalog.table_count()),
                static_cast<long long>(catalog.row_count()), catalog.config_version().c_str());
    return 0;
}
