// The game's entry point. For now it serves the pack check alone: with --verify-config it loads
// the configuration pack headless (no window, no audio device), prints one line and exits 0 when
// the pack loaded, 1 when it failed. Anything else exits 0 until the shell arrives.
#include <cstdio>
#include <string_view>

#include "core/config/config_catalog.h"

int main(int argc, char** argv) {
    bool verify = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--verify-config") verify = true;
    }
    if (!verify) return 0;
    game::ConfigCatalog catalog;
    if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
        std::fprintf(stderr, "PACKAGED_CONFIG_FAILED: %s\n", catalog.last_error().c_str());
        return 1;
    }
    std::printf("PACKAGED_CONFIG_OK tables=%lld rows=%lld version=%s\n", static_cast<long long>(catalog.table_count()),
                static_cast<long long>(catalog.row_count()), catalog.config_version().c_str());
    return 0;
}
