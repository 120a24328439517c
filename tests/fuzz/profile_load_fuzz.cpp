// A session starting on a profile made of the input, over the shipped pack. An input beginning
// with 'E' is the whole file; any other is the payload, put in an envelope with its digest so it
// reaches the profile checks. Start-up either refuses with a message or holds a profile.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"
#include "engine/core/sha256.h"
#include "features/session/game_session.h"
#include "features/session/memory_save_file_system.h"
#include "shipped_package.h"

namespace {

constexpr const char* PROFILE_PATH = "/saves/profile.json";
constexpr std::int64_t NOW = 1704110400;  // 2024-01-01 12:00 UTC

game::fuzz::ShippedPackage* package = nullptr;
game::ConfigCatalog* catalog = nullptr;

std::unique_ptr<game::GameSession> session_on(const std::shared_ptr<game::MemorySaveFileSystem>& files) {
    auto session = std::make_unique<game::GameSession>(files);
    session->utc_clock = [] { return NOW; };
    session->seed_generators(1, 2);
    return session;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    package = new game::fuzz::ShippedPackage();
    catalog = new game::ConfigCatalog(package->root(), package->resources());
    if (catalog->load_pack() != game::ConfigCatalog::LoadStatus::ok) std::abort();
    // A new player's profile, as the game writes it.
    const auto files = std::make_shared<game::MemorySaveFileSystem>();
    if (!session_on(files)->setup(*catalog, PROFILE_PATH)) std::abort();
    const std::string envelope = files->contents(PROFILE_PATH).value_or("");
    engine::JsonReader reader;
    engine::Json parsed;
    if (!reader.parse(envelope, "profile", parsed)) std::abort();
    game::fuzz::ShippedPackage::write_seed("new_profile.payload", parsed["payload"].get<std::string>());
    game::fuzz::ShippedPackage::write_seed("new_profile.file", "E" + envelope);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string file;
    if (input.starts_with('E')) {
        file = std::string(input.substr(1));
    } else {
        // Bytes that are not UTF-8 cannot stand in a JSON text; they are replaced, and the digest
        // then refuses the file, as it would any damaged one.
        const std::string payload(input);
        file = engine::Json{{"payload", payload}, {"sha256", engine::Sha256::hex(payload)}}.dump(
            -1, ' ', false, engine::Json::error_handler_t::replace);
    }
    const auto files = std::make_shared<game::MemorySaveFileSystem>();
    files->put(PROFILE_PATH, file);
    const auto session = session_on(files);
    if (session->setup(*catalog, PROFILE_PATH)) {
        if (!session->profile().is_object()) std::abort();
    } else if (session->last_error().empty()) {
        std::abort();
    }
    return 0;
}
