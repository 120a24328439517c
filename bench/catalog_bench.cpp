// Loading the configuration pack with every check, beside the least any loader must do: read, hash
// and parse the same table files and read and decode each resource they name once, with the same
// decoders. The gap between the two is what row decoding, references, the rules and indexing cost.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/config/config_catalog.h"
#include "core/config/resource_format.h"
#include "engine/core/json_reader.h"
#include "engine/core/json_writer.h"
#include "engine/core/package_files.h"
#include "engine/core/sha256.h"
#include "engine/sdl/sdl_image_decoder.h"

namespace {

namespace fs = std::filesystem;

// A function-local static, so the decoder is built once, on the first call, and both loaders below
// decode with the same object.
const engine::SdlImageDecoder& images() {
    static const engine::SdlImageDecoder decoder;
    return decoder;
}

// Hands back the raw bytes in `text` as well as the parsed value, because callers hash and count
// those bytes. Parsing runs only after a successful read, and the error text stays here, so a
// caller learns only that one of the two failed.
bool read_json(const fs::path& path, std::string& text, engine::Json& out) {
    std::string error;
    engine::JsonReader reader;
    return engine::PackageFiles::read_file(path, text, error) && reader.parse(text, path.string(), out);
}

// The catalog is built anew inside the loop, so each iteration pays for a whole load, including
// constructing and destroying the catalog.
void load_catalog(benchmark::State& state, const fs::path& root) {
    for (auto _ : state) {
        game::ConfigCatalog catalog(root, images());
        if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
            state.SkipWithError(catalog.last_error().c_str());
            return;
        }
        benchmark::DoNotOptimize(catalog.row_count());
    }
}

// Reads, hashes and parses the manifest and every table file it names, then reads and decodes
// every resource the asset and audio tables name, one after another, and nothing more.
void read_hash_parse_decode(benchmark::State& state, const fs::path& root) {
    const fs::path dir = root / game::ConfigCatalog::PACK_DIRECTORY;
    // Summed over all iterations, since SetBytesProcessed expects the total of the run rather than
    // the size of one pass.
    std::int64_t bytes_total = 0;
    for (auto _ : state) {
        std::string text;
        std::string error;
        engine::Json manifest;
        if (!read_json(dir / "manifest.json", text, manifest)) {
            state.SkipWithError("cannot read the manifest");
            return;
        }
        bytes_total += static_cast<std::int64_t>(text.size());
        std::vector<std::string> resources;
        for (const engine::Json& table : manifest["tables"]) {
            const std::string name = table["name"].get<std::string>();
            std::string bytes;
            engine::Json rows;
            // Table paths are relative to the pack directory, while the resource paths in their
            // rows are relative to the package root.
            if (!read_json(dir / table["path"].get<std::string>(), bytes, rows)) {
                state.SkipWithError("cannot read a table");
                return;
            }
            // The digest is computed for its cost alone and is not compared with the manifest;
            // DoNotOptimize keeps the call from being dropped.
            benchmark::DoNotOptimize(engine::Sha256::hex(bytes));
            bytes_total += static_cast<std::int64_t>(bytes.size());
            // Only these tables contribute resources. Another table whose rows name files has to
            // be added here, or its reads and decodes count towards the gap.
            if (name == "asset" || name == "audio_clip" || name == "enemy_hit_audio") {
                for (const engine::Json& row : rows) resources.push_back(row["path"].get<std::string>());
            }
        }
        for (const std::string& path : resources) {
            std::string bytes;
            if (!engine::PackageFiles::read_file(root / path, bytes, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            const game::ResourceFacts facts = game::ResourceFormat::judge(path, bytes, &images());
            if (facts.kind == game::ResourceKind::none) {
                state.SkipWithError(facts.error.c_str());
                return;
            }
            bytes_total += static_cast<std::int64_t>(bytes.size());
        }
    }
    state.SetBytesProcessed(bytes_total);
}

// The shipped pack with many more localization rows, for a load whose size is set here rather
// than by the shipped content. Its resources are the shipped ones, seen through a link.
class LargePack {
public:
    LargePack() {
        std::string pattern = (fs::temp_directory_path() / "slime_bench_XXXXXX").string();
        // mkdtemp replaces the X's in place, so `pattern` then holds the real path. `root_` is set
        // only after that succeeds, and an empty one tells the destructor there is nothing to
        // remove.
        if (::mkdtemp(pattern.data()) == nullptr) return;
        root_ = pattern;
        const fs::path shipped = engine::PackageFiles::default_root();
        const fs::path dir = root_ / game::ConfigCatalog::PACK_DIRECTORY;
        std::error_code code;
        // Only the parent is made here; the recursive copy creates the pack directory itself.
        fs::create_directories(dir.parent_path(), code);
        fs::copy(shipped / game::ConfigCatalog::PACK_DIRECTORY, dir, fs::copy_options::recursive, code);
        // The target is made absolute because a relative one would be resolved from the link's own
        // directory.
        fs::create_directory_symlink(fs::absolute(shipped / "assets"), root_ / "assets", code);

        std::string text;
        std::string error;
        engine::Json rows;
        if (!read_json(dir / "localization.json", text, rows)) return;
        for (int i = 0; i < ROWS; ++i) {
            rows.push_back({{"id", "text_key_" + std::to_string(i)}, {"zh_cn", "配置读取第" + std::to_string(i) + "行"}});
        }
        // One row per line, with a comma after each but the last. The finished string is both
        // written and hashed, so the digest matches the file byte for byte.
        text = "[\n";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            text += engine::JsonWriter::write(rows[i]) + (i + 1 < rows.size() ? ",\n" : "\n");
        }
        text += "]\n";
        engine::Json manifest;
        std::string manifest_text;
        if (!engine::PackageFiles::write_file(dir / "localization.json", text, error) ||
            !read_json(dir / "manifest.json", manifest_text, manifest)) {
            return;
        }
        // The manifest has to describe the enlarged file: 500 shipped rows, say, would give a
        // row_count of 20500. The other tables keep their copied entries.
        for (engine::Json& table : manifest["tables"]) {
            if (table["name"] != "localization") continue;
            table["sha256"] = engine::Sha256::hex(text);
            table["row_count"] = static_cast<double>(rows.size());
        }
        engine::PackageFiles::write_file(dir / "manifest.json", engine::JsonWriter::write(manifest, 2), error);
    }
    // remove_all deletes the link to the assets without following it, so the shipped files stay.
    // The error_code overload reports a failed removal there instead of throwing from a
    // destructor.
    ~LargePack() {
        std::error_code code;
        if (!root_.empty()) fs::remove_all(root_, code);
    }
    const fs::path& root() const { return root_; }

    static constexpr int ROWS = 20000;

private:
    fs::path root_;
};

// Built on first use, so a run that filters out the large benchmarks writes no temporary pack. The
// callers evaluate it as an argument, before the timed loop starts.
const LargePack& large_pack() {
    static const LargePack pack;
    return pack;
}

void BM_catalog_load_shipped(benchmark::State& state) {
    load_catalog(state, engine::PackageFiles::default_root());
}
void BM_read_hash_parse_shipped(benchmark::State& state) {
    read_hash_parse_decode(state, engine::PackageFiles::default_root());
}
void BM_catalog_load_large(benchmark::State& state) {
    load_catalog(state, large_pack().root());
}
void BM_read_hash_parse_large(benchmark::State& state) {
    read_hash_parse_decode(state, large_pack().root());
}

// Wall-clock time is used so that waiting on files counts as well as CPU work.
BENCHMARK(BM_catalog_load_shipped)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_read_hash_parse_shipped)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_catalog_load_large)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_read_hash_parse_large)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
