// One profile commit (the check, envelope, temporary file synced and compared on read-back, the
// previous main file kept as the backup, rename, folder sync, the candidate made live) against
// writing and syncing the same bytes once, for stashes of 10, 80 and 800 stacks. The commit syncs
// twice (the file, then its folder), so a ratio near 1 is out of reach. Each iteration changes the
// coins only; the candidate, the operation's own copy of the live profile, is made with the clock
// stopped: it is the operation's work, not the commit's, and grows with the stash whatever the
// commit does.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/config/config_catalog.h"
#include "core/config/generated/config_types_digest.h"
#include "engine/core/json_writer.h"
#include "engine/core/sha256.h"
#include "features/session/game_session.h"
#include "features/session/posix_save_file_system.h"

namespace {

using engine::Json;
namespace fs = std::filesystem;

constexpr int STASH_SLOTS = 800;
constexpr int ITEM_KINDS = 50;
constexpr int MAX_STACK = 10;

// Rows for a pack of the game's schema: every field not given takes a value that decodes, and a
// reference left to that default names a row added for it.
class BenchPack {
public:
    BenchPack() {
        for (const std::string& name : game::ConfigTypes::table_names()) tables_[name] = Json::array();
    }

    void add(const std::string& table, const std::string& id, const Json& given = Json::object()) {
        const game::TableDef* def = game::ConfigTypes::schema(table);
        Json row = {{"id", id}};
        for (const game::FieldDef& field : def->fields) {
            const std::string name(field.name);
            if (name == "id" || given.contains(name)) continue;
            if (field.nullable) {
                row[name] = nullptr;
            } else if (!field.ref.empty()) {
                const std::string target = field.ref == "asset" && !field.asset_kind.empty()
                                               ? "asset_" + std::string(field.asset_kind)
                                               : std::string(field.ref) + "_bench";
                row[name] = target;
                ensure(std::string(field.ref), target, field.asset_kind);
            } else if (!field.enum_values.empty()) {
                row[name] = std::string(field.enum_values.front());
            } else if (field.type == game::FieldType::string_type) {
                row[name] = "x";
            } else if (field.type == game::FieldType::bool_type) {
                row[name] = false;
            } else {
                double v = 0.0;
                if (field.has_min && v < field.min) v = field.min;
                if (field.has_max && v > field.max) v = field.max;
                row[name] = v;
            }
        }
        for (const auto& [key, value] : given.items()) row[key] = value;
        tables_[table].push_back(std::move(row));
    }

    void write(const fs::path& root) const {
        const fs::path dir = root / "data" / "generated";
        fs::create_directories(dir);
        Json descriptors = Json::array();
        for (const auto& [name, rows] : tables_) {
            const std::string text = engine::JsonWriter::write(rows);
            std::FILE* f = std::fopen((dir / (name + ".json")).c_str(), "wb");
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            descriptors.push_back({{"name", name},
                                   {"path", name + ".json"},
                                   {"sha256", engine::Sha256::hex(text)},
                                   {"row_count", static_cast<double>(rows.size())}});
        }
        const Json manifest = {{"schema_version", 1},
                               {"schema_hash", std::string(game::ConfigTypes::SCHEMA_HASH)},
                               {"config_version", "bench"},
                               {"source_hash", engine::Sha256::hex("bench")},
                               {"generated_types_sha256", std::string(game::GENERATED_TYPES_SHA256)},
                               {"tables", std::move(descriptors)}};
        const std::string text = engine::JsonWriter::write(manifest);
        std::FILE* f = std::fopen((dir / "manifest.json").c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

private:
    void ensure(const std::string& table, const std::string& id, std::string_view asset_kind) {
        for (const Json& row : tables_[table]) {
            if (row["id"] == id) return;
        }
        add(table, id, asset_kind.empty() ? Json::object() : Json{{"kind", std::string(asset_kind)}});
    }

    std::map<std::string, Json, std::less<>> tables_;
};

class BenchSession : public game::GameSession {
public:
    using GameSession::_commit;
    using GameSession::_deposit;
};

// A set-up session whose stash holds exactly `stacks` full stacks, in its own temporary folder.
struct Fixture {
    explicit Fixture(int stacks) {
        char pattern[] = "/tmp/session_commit_bench_XXXXXX";
        root = ::mkdtemp(pattern);
        BenchPack pack;
        pack.add("inventory_rule", "rule_stash", {{"slot_count", STASH_SLOTS}});
        pack.add("inventory_rule", "rule_bag", {{"slot_count", 20}});
        pack.add("player", "player_bench", {{"inventory_rule_id", "rule_bag"}});
        pack.add("profile_default", "profile_default", {{"player_id", "player_bench"}, {"stash_rule_id", "rule_stash"}});
        pack.add("economy_rule", "economy_default", {{"start_coins", 1000}});
        for (int i = 0; i < ITEM_KINDS; ++i) {
            pack.add("item", "item_" + std::to_string(i), {{"category", "material"}, {"max_stack", MAX_STACK}});
        }
        pack.write(root);
        catalog = std::make_unique<game::ConfigCatalog>(root, nullptr);
        catalog->set_validation_stage([](const game::RawTables&, game::ResourceInspector&) { return std::string(); });
        if (catalog->load_pack() != game::ConfigCatalog::LoadStatus::ok) {
            error = catalog->last_error();
            return;
        }
        session = std::make_unique<BenchSession>();
        if (!session->setup(*catalog, (root / "profile.json").string())) {
            error = session->last_error();
            return;
        }
        // One full stack per deposit, so the stash ends with exactly `stacks` of them.
        Json full = session->profile();
        full["stash"] = Json::array();
        for (int i = 0; i < stacks; ++i) session->_deposit(full, "item_" + std::to_string(i % ITEM_KINDS), MAX_STACK);
        if (!session->_commit(std::move(full), false)) {
            error = session->last_error();
        } else if (session->profile()["stash"].size() != static_cast<std::size_t>(stacks)) {
            error = "the stash does not hold the stacks asked for";
        }
    }
    ~Fixture() {
        session.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    fs::path root;
    std::unique_ptr<game::ConfigCatalog> catalog;
    std::unique_ptr<BenchSession> session;
    std::string error;
};

Fixture& fixture(int stacks) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[stacks];
    if (!slot) slot = std::make_unique<Fixture>(stacks);
    return *slot;
}

// The commit of a candidate that changes the coins.
void profile_commit(benchmark::State& state, int stacks) {
    Fixture& f = fixture(stacks);
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    std::int64_t coins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Json copy = f.session->profile();
        copy["coins"] = ++coins;
        state.ResumeTiming();
        if (!f.session->_commit(std::move(copy), false)) {
            state.SkipWithError(f.session->last_error().c_str());
            return;
        }
    }
    state.counters["stash_stacks"] = static_cast<double>(f.session->profile()["stash"].size());
}

// The floor: the same envelope bytes written to a new file and synced once.
void profile_write_fsync(benchmark::State& state, int stacks) {
    Fixture& f = fixture(stacks);
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    std::string bytes;
    game::SaveRepository::envelope_text(f.session->profile(), bytes);
    game::PosixSaveFileSystem files;
    const std::string path = (f.root / "plain.json").string();
    for (auto _ : state) {
        if (files.write_durably(path, bytes) != game::SaveWriteStatus::ok) {
            state.SkipWithError("write failed");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// Each commit beside its floor, so a loaded machine shifts both alike.
const bool REGISTERED = [] {
    for (const int stacks : {10, 80, 800}) {
        const std::string n = "/" + std::to_string(stacks);
        benchmark::RegisterBenchmark(("BM_ProfileCommitStacks" + n).c_str(), profile_commit, stacks)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_ProfileWriteFsyncStacks" + n).c_str(), profile_write_fsync, stacks)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace
