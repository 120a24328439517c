// The JSON reader on any bytes: it must refuse or parse without fault, and whatever it parses our
// writer must put back into text that reads as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/json_reader.h"
#include "engine/core/json_writer.h"
#include "engine/core/package_files.h"
#include "shipped_package.h"

namespace {

// Every JSON file of the package: the pack, the scenes and the manifests beside the assets.
void write_seeds() {
    const std::filesystem::path root = engine::PackageFiles::default_root();
    int count = 0;
    for (const char* folder : {"data/generated", "assets"}) {
        std::error_code code;
        for (auto it = std::filesystem::recursive_directory_iterator(root / folder, code);
             !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
            if (!it->is_regular_file() || it->path().extension() != ".json") continue;
            std::string text;
            std::string error;
            if (engine::PackageFiles::read_file(it->path(), text, error)) {
                game::fuzz::ShippedPackage::write_seed("shipped_" + std::to_string(++count) + ".json", text);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    write_seeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::JsonReader reader;
    engine::Json value;
    if (!reader.parse(text, "fuzz", value)) {
        if (reader.last_error().empty()) std::abort();
        return 0;
    }
    engine::Json again;
    if (!reader.parse(engine::JsonWriter::write(value), "again", again) || again != value) std::abort();
    return 0;
}
