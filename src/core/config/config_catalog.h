#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/generated/config_types.h"
#include "core/config/raw_tables.h"
#include "core/config/resource_inspector.h"
#include "core/config/table_rows.h"

namespace engine {
class ImageDecoder;
}

namespace game {

// The one loaded configuration pack: proves the manifest and every table file, decodes the rows
// into read-only records, checks references and the cross-table rules, and answers look-ups.
// A load is all-or-nothing; records are shared and stay valid after a later reload.
class ConfigCatalog {
public:
    enum class LoadStatus { ok, invalid_data };
    // The cross-table stage run on the raw tables before the commit: "" or one failure message.
    using ValidationStage = std::function<std::string(const RawTables&, ResourceInspector&)>;

    static constexpr std::string_view PACK_DIRECTORY = "data/generated";
    // The generated definitions as shipped in the package, compared with the manifest's digest.
    static constexpr std::string_view GENERATED_TYPES_PATH = "src/core/config/generated/config_types.h";

    // With a file inspector of its own that decodes pictures through `images` (which must outlive
    // the catalog): the game's form.
    ConfigCatalog(std::filesystem::path package_root, const engine::ImageDecoder& images);
    // With a file inspector that has no image decoder (`nullptr`, said at the call), so a full
    // load refuses every texture: for loads whose validation stage is replaced.
    ConfigCatalog(std::filesystem::path package_root, std::nullptr_t no_images);
    // `inspector` answers the resource questions of validation and must outlive the catalog.
    ConfigCatalog(std::filesystem::path package_root, ResourceInspector& inspector);
    ~ConfigCatalog();
    ConfigCatalog(const ConfigCatalog&) = delete;
    ConfigCatalog& operator=(const ConfigCatalog&) = delete;

    // Loads the pack in `directory` (relative to the package root unless absolute).
    LoadStatus load_pack(const std::filesystem::path& directory = std::filesystem::path(PACK_DIRECTORY));

    // Replaces the cross-table stage (by default ConfigAssetValidator::validate), so tests can
    // check the loader's own rules on packs that the full rules would refuse.
    void set_validation_stage(ValidationStage stage);

    // Keeps the parsed rows and records of the loaded pack's tables with the files' digests, so
    // that a later load parses only the files that differ from them and decodes only those whose
    // rows differ too; the reference check, which depends on the tables alone, is skipped when the
    // load holds the loaded pack's tables, and every other check still runs. For a loader run over
    // and over on nearly the same pack, as the pack fuzz target does; off unless asked, as the game
    // loads once.
    void keep_parsed_tables(bool keep);

    std::int64_t table_count() const;
    std::int64_t row_count() const;
    // A new list of the table's records in file order; empty for an unknown table.
    std::vector<std::shared_ptr<const ConfigRecord>> get_rows(std::string_view table) const;
    std::shared_ptr<const ConfigRecord> get_definition(std::string_view table, std::string_view id) const;
    std::shared_ptr<const ItemDef> get_item(std::string_view id) const;
    std::shared_ptr<const MonsterDef> get_monster(std::string_view id) const;
    std::shared_ptr<const EffectDef> get_effect(std::string_view id) const;

    // Typed forms: the records of Record's own table.
    template <class Record>
    std::vector<std::shared_ptr<const Record>> rows() const {
        std::vector<std::shared_ptr<const Record>> out;
        const TableRows* table = _table(Record::TABLE);
        if (!table) return out;
        out.reserve(table->records().size());
        for (const auto& record : table->records()) out.push_back(std::static_pointer_cast<const Record>(record));
        return out;
    }
    template <class Record>
    std::shared_ptr<const Record> get(std::string_view id) const {
        return std::static_pointer_cast<const Record>(get_definition(Record::TABLE, id));
    }

    std::vector<std::shared_ptr<const MonsterDropDef>> drops_for_monster(std::string_view monster_id) const;
    std::vector<std::shared_ptr<const LootPoolEntryDef>> entries_for_pool(std::string_view loot_pool_id) const;
    std::vector<std::shared_ptr<const SpawnPointDef>> spawns_for_map(std::string_view map_id) const;
    std::vector<std::shared_ptr<const ExtractionPointDef>> extractions_for_map(std::string_view map_id) const;

    // The localized text of a key, or "[" + key + "]" when no localization row has it.
    std::string text(std::string_view key) const;

    const std::string& config_version() const;
    const std::string& last_error() const { return last_error_; }
    const std::filesystem::path& package_root() const { return package_root_; }

private:
    struct Pack;
    struct TableCache;
    class TableLoan;

    LoadStatus _fail(std::string message);
    // The reader: the parsed file, or false with its message ("Cannot read ..." or
    // "<path>:<line> <description>").
    bool _read_json(const std::filesystem::path& path, nlohmann::json& out, std::string& message) const;
    std::string _check_manifest(const nlohmann::json& manifest) const;
    const TableRows* _table(std::string_view name) const;

    std::filesystem::path package_root_;
    std::unique_ptr<ResourceInspector> own_inspector_;
    ResourceInspector* inspector_;
    ValidationStage validation_stage_;
    std::shared_ptr<const Pack> pack_;
    std::unique_ptr<TableCache> table_cache_;
    std::string last_error_;
};

}  // namespace game
