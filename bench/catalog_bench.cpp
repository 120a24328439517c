// Loading the configuration pack, beside the least any loader must do: read, hash and parse the
// same files. The gap between the two is what decoding, reference checks and indexing cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/config/config_catalog.h"
#include "core/config/generated/config_types.h"
#include "core/config/generated/config_types_digest.h"
#include "engine/core/json_reader.h"
#include "engine/core/json_writer.h"
#include "engine/core/package_files.h"
#include "engine/core/sha256.h"

namespace {

namespace fs = std::filesystem;

void load_catalog(benchmark::State& state, const fs::path& root) {
    for (auto _ : state) {
        game::ConfigCatalog catalog(root);
        if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
            state.SkipWithError(catalog.last_error().c_str());
            return;
        }
        benchmark::DoNotOptimize(catalog.row_count());
    }
}

// Reads, hashes and parses the manifest and every table file it names, and nothing more.
void read_hash_parse(benchmark::State& state, const fs::path& root) {
    const fs::path dir = root / game::ConfigCatalog::PACK_DIRECTORY;
    std::int64_t bytes_total = 0;
    for (auto _ : state) {
        std::string text;
        std::string error;
        engine::Json manifest;
        engine::JsonReader reader;
        if (!engine::PackageFiles::read_file(dir / "manifest.json", text, error) ||
            !reader.parse(text, "manifest.json", manifest)) {
            state.SkipWithError("cannot read the manifest");
            return;
        }
        bytes_total += static_cast<std::int64_t>(text.size());
        for (const engine::Json& table : manifest["tables"]) {
            std::string bytes;
            engine::Json rows;
            if (!engine::PackageFiles::read_file(dir / table["path"].get<std::string>(), bytes, error) ||
                !reader.parse(bytes, "table", rows)) {
                state.SkipWithError("cannot read a table");
                return;
            }
            benchmark::DoNotOptimize(engine::Sha256::hex(bytes));
            bytes_total += static_cast<std::int64_t>(bytes.size());
        }
    }
    state.SetBytesProcessed(bytes_total);
}

// A pack of the game's schema with many localization rows, for a load whose size is set here
// rather than by the shipped content.
class LargePack {
public:
    LargePack() {
        std::string pattern = (fs::temp_directory_path() / "slime_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        root_ = pattern;
        const fs::path dir = root_ / game::ConfigCatalog::PACK_DIRECTORY;
        fs::create_directories(dir);
        engine::Json descriptors = engine::Json::array();
        for (const std::string& name : game::ConfigTypes::table_names()) {
            engine::Json rows = engine::Json::array();
            if (name == "localization") {
                for (int i = 0; i < ROWS; ++i) {
                    rows.push_back({{"id", "text_key_" + std::to_string(i)}, {"zh_cn", "配置读取第" + std::to_string(i) + "行"}});
                }
            }
            std::string text = "[\n";
            for (std::size_t i = 0; i < rows.size(); ++i) {
                text += engine::JsonWriter::write(rows[i]) + (i + 1 < rows.size() ? ",\n" : "\n");
            }
            text += "]\n";
            std::ofstream(dir / (name + ".json"), std::ios::binary) << text;
            descriptors.push_back({{"name", name}, {"path", name + ".json"}, {"sha256", engine::Sha256::hex(text)},
                                   {"row_count", static_cast<double>(rows.size())}});
        }
        const engine::Json manifest = {{"schema_version", 1.0},
                                       {"schema_hash", std::string(game::ConfigTypes::SCHEMA_HASH)},
                                       {"config_version", "bench"},
                                       {"source_hash", engine::Sha256::hex("bench")},
                                       {"generated_types_sha256", std::string(game::GENERATED_TYPES_SHA256)},
                                       {"tables", descriptors}};
        std::ofstream(dir / "manifest.json", std::ios::binary) << engine::JsonWriter::write(manifest, 2);
    }
    ~LargePack() {
        std::error_code code;
        if (!root_.empty()) fs::remove_all(root_, code);
    }
    const fs::path& root() const { return root_; }

    static constexpr int ROWS = 20000;

private:
    fs::path root_;
};

const LargePack& large_pack() {
    static const LargePack pack;
    return pack;
}

void BM_catalog_load_shipped(benchmark::State& state) {
    load_catalog(state, engine::PackageFiles::default_root());
}
void BM_read_hash_parse_shipped(benchmark::State& state) {
    read_hash_parse(state, engine::PackageFiles::default_root());
}
void BM_catalog_load_large(benchmark::State& state) {
    load_catalog(state, large_pack().root());
}
void BM_read_hash_parse_large(benchmark::State& state) {
    read_hash_parse(state, large_pack().root());
}

BENCHMARK(BM_catalog_load_shipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_hash_parse_shipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_catalog_load_large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_hash_parse_large)->Unit(benchmark::kMillisecond);

}  // namespace
