// Loading a table file: what parsing and hashing add on top of reading the bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/json_reader.h"
#include "engine/core/package_files.h"
#include "engine/core/random_bytes.h"
#include "engine/core/sha256.h"

namespace {

namespace fs = std::filesystem;

// A table-like file of about 2 MB (an array of row objects), written once and removed at exit.
class TableFile {
public:
    TableFile()
        : path_(fs::temp_directory_path() / ("slime_json_bench_" + engine::RandomBytes::hex(8) + ".json")) {
        std::string text = "[\n";
        for (int i = 0; text.size() < 2u * 1024u * 1024u; ++i) {
            char row[320];
            std::snprintf(
                row, sizeof row,
                "%s  {\"id\": \"item_%05d\", \"name_key\": \"item.name.%05d\", \"category\": \"material\", "
                "\"weight\": %d, \"price\": %d.5, \"max_stack\": 999, \"tags\": [\"forest\", \"drop\"], "
                "\"icon\": \"assets/items/item_%05d.png\", \"tradable\": true, \"note\": null}",
                i == 0 ? "" : ",\n", i, i, (i * 37) % 1000 + 1, i % 500, i);
            text += row;
        }
        text += "\n]\n";
        std::ofstream(path_, std::ios::binary) << text;
        size_ = text.size();
    }
    ~TableFile() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    std::size_t size() const { return size_; }

private:
    fs::path path_;
    std::size_t size_ = 0;
};

const TableFile& table_file() {
    static const TableFile file;
    return file;
}

void BM_TableRead(benchmark::State& state) {
    const TableFile& file = table_file();
    std::string text;
    std::string error;
    for (auto _ : state) {
        if (!engine::PackageFiles::read_file(file.path(), text, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_TableRead)->Unit(benchmark::kMillisecond);

// Read, parse and hash, as the catalog does per table. The read is timed on its own inside each
// iteration, so the ratio to a bare read is reported even when this benchmark runs alone.
void BM_TableReadParseHash(benchmark::State& state) {
    using Steady = std::chrono::steady_clock;
    const TableFile& file = table_file();
    engine::JsonReader reader;
    std::string text;
    std::string error;
    Steady::duration read_time{};
    Steady::duration total_time{};
    for (auto _ : state) {
        const auto start = Steady::now();
        if (!engine::PackageFiles::read_file(file.path(), text, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        const auto read_done = Steady::now();
        engine::Json rows;
        if (!reader.parse(text, file.path().string(), rows)) {
            state.SkipWithError(reader.last_error().c_str());
            break;
        }
        const std::string digest = engine::Sha256::hex(text);
        benchmark::DoNotOptimize(digest.data());
        benchmark::DoNotOptimize(rows.size());
        const auto done = Steady::now();
        read_time += read_done - start;
        total_time += done - start;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    if (read_time.count() > 0) {
        state.counters["ratio_to_read"] =
            static_cast<double>(total_time.count()) / static_cast<double>(read_time.count());
    }
}
BENCHMARK(BM_TableReadParseHash)->Unit(benchmark::kMillisecond);

}  // namespace
