/*
 * Loads a configuration pack into a private object and publishes it only when every check has
 * passed, so a failed load leaves the earlier pack answering look-ups. A load goes from the
 * manifest to each table file, then to references, the cross-table stage and the grouped indexes.
 * An optional cache lends unchanged tables to the load and gets tables back when the load ends,
 * whichever way it ends. Look-ups read the published pack and answer with empty results or null
 * before the first successful load.
 */
#include "core/config/config_catalog.h"

#include <exception>
#include <set>

#include <nlohmann/json.hpp>

#include "core/config/config_asset_validator.h"
#include "core/config/file_resource_inspector.h"
#include "core/config/reference_check.h"
#include "core/config/value_text.h"
#include "engine/core/json_reader.h"
#include "engine/core/package_files.h"
#include "engine/core/sha256.h"

namespace game {

namespace {

// The transparent comparison lets a string_view find a group without building a string.
template <class Record>
using Groups = std::map<std::string, std::vector<std::shared_ptr<const Record>>, std::less<>>;

// Records are shared with the table, not copied, and each group keeps the table's record order.
// The static cast relies on the table named by Record::TABLE holding records of just that type.
template <class Record>
void group_by(const PackTables& tables, std::string_view key_field, Groups<Record>& out) {
    out.clear();
    const auto table = tables.find(Record::TABLE);
    if (table == tables.end()) return;
    for (const auto& record : table->second.records()) {
        out[ValueText::of(record->field(key_field))].push_back(std::static_pointer_cast<const Record>(record));
    }
}

// Returns a list of its own, so a caller may keep it across a reload. An unknown key gives an
// empty list.
template <class Record>
std::vector<std::shared_ptr<const Record>> group_of(const Groups<Record>& groups, std::string_view key) {
    const auto found = groups.find(key);
    return found == groups.end() ? std::vector<std::shared_ptr<const Record>>{} : found->second;
}

// Compares by value, so 3 and 3.0 both equal 3, while the string "3" does not.
bool is_number_equal(const nlohmann::json& value, double expected) {
    return value.is_number() && value.get<double>() == expected;
}

}  // namespace

// Filled while a load runs and held as const once published. The groups point at the same records
// as the tables, so they must be rebuilt whenever the tables are.
struct ConfigCatalog::Pack {
    PackTables tables;
    std::int64_t rows = 0;
    std::string config_version;
    Groups<MonsterDropDef> drops_by_monster;
    Groups<LootPoolEntryDef> entries_by_pool;
    Groups<SpawnPointDef> spawns_by_map;
    Groups<ExtractionPointDef> extractions_by_map;
};

// The loaded pack's tables as parsed and decoded, by their files' digests.
struct ConfigCatalog::TableCache {
    // Rows that are not an array mark an entry whose contents are out on loan; such an entry
    // cannot be lent again.
    struct Entry {
        std::string sha256;
        nlohmann::json rows;
        TableRows table;
    };
    std::map<std::string, Entry, std::less<>> tables;
};

// Lends a load the cached tables whose files did not change, or whose new bytes parse to the same
// rows. When the load ends, its tables become the cache if it succeeded; otherwise the lent ones
// go back, and what it parsed anew is dropped with it, so a failed load costs the cache nothing
// and allocates nothing that outlives it.
class ConfigCatalog::TableLoan {
public:
    TableLoan(TableCache* cache, RawTables& raw, PackTables& decoded) : cache_(cache), raw_(raw), decoded_(decoded) {}
    // Does the real work of the loan, on every exit from the load. It reads the load's raw and
    // decoded tables, so both must still exist here.
    ~TableLoan() {
        if (!cache_) return;
        try {
            // Starting empty after a success leaves just the tables of the new pack in the cache.
            if (committed_) cache_->tables.clear();
            for (const auto& [name, sha256] : tables_) {
                const bool lent = lent_.contains(name);
                if (!committed_ && !lent) continue;
                TableCache::Entry& entry = cache_->tables[name];
                entry.sha256 = sha256;
                // The same rows lent by value stayed in the cache.
                if (committed_ || !same_.contains(name)) entry.rows = std::move(raw_[name]);
                // After a commit the decoded tables belong to the published pack, so the cache
                // takes a copy. After a failure nobody else needs them and they can be moved back.
                if (committed_) entry.table = decoded_[name];
                else entry.table = std::move(decoded_[name]);
            }
        } catch (const std::exception&) {
            // Out of memory: the cache only misses what it could not keep.
        }
    }
    TableLoan(const TableLoan&) = delete;
    TableLoan& operator=(const TableLoan&) = delete;

    // The cached rows and records of a file with this digest; false when there are none.
    bool take(const std::string& name, const std::string& sha256, nlohmann::json& rows, TableRows& table) {
        // A null cache means that keeping tables is off; the load then parses and decodes
        // everything.
        if (!cache_) return false;
        const auto found = cache_->tables.find(name);
        if (found == cache_->tables.end() || found->second.sha256 != sha256 || !found->second.rows.is_array()) {
            return false;
        }
        // Moving leaves a null value in the cache entry, which the array test above would refuse.
        // The destructor puts the rows back, or replaces the entry.
        rows = std::move(found->second.rows);
        table = std::move(found->second.table);
        tables_.emplace(name, sha256);
        lent_.insert(name);
        return true;
    }
    // The cached records of a table whose new bytes parsed to the cached rows; false otherwise.
    bool take_same(const std::string& name, const nlohmann::json& rows, TableRows& table) {
        if (!cache_) return false;
        const auto found = cache_->tables.find(name);
        // Catches files whose bytes changed but whose content did not, such as one with different
        // white space. The parse is already paid for; the decode is saved.
        if (found == cache_->tables.end() || !found->second.rows.is_array() || found->second.rows != rows) return false;
        table = std::move(found->second.table);
        tables_.emplace(name, found->second.sha256);
        lent_.insert(name);
        // The caller has its own equal rows, so the cached ones are not moved. The destructor
        // needs this mark to leave them in place after a failure.
        same_.insert(name);
        return true;
    }
    // A table this load parsed and decoded.
    void decoded(const std::string& name, const std::string& sha256) {
        // Notes only the name and digest; the contents are picked up by the destructor. A table
        // that fails before this call is not noted and so never reaches the cache.
        if (cache_) tables_.emplace(name, sha256);
    }
    // Every table of the load is one of the loaded pack's, which passed every table check.
    bool holds_loaded_pack() const {
        // Lent names are a subset of both the load's tables and the cache's, so equal sizes mean
        // equal sets. With 40 cached tables and one decoded anew, 39 are lent against 40 noted,
        // and the reference check runs.
        return cache_ && !lent_.empty() && lent_.size() == tables_.size() && lent_.size() == cache_->tables.size();
    }
    // Only sets the flag that the destructor reads.
    void commit() { committed_ = true; }

private:
    TableCache* cache_;
    RawTables& raw_;
    PackTables& decoded_;
    std::map<std::string, std::string, std::less<>> tables_;
    std::set<std::string, std::less<>> lent_;
    std::set<std::string, std::less<>> same_;
    bool committed_ = false;
};

// A new cache starts empty even if a pack is loaded, so the next load still parses every file and
// fills it on success. Asking again while it is on keeps what it holds.
void ConfigCatalog::keep_parsed_tables(bool keep) {
    if (!keep) table_cache_.reset();
    else if (!table_cache_) table_cache_ = std::make_unique<TableCache>();
}

// The inspector is built from the member, as the parameter has been moved from by then. This
// relies on package_root_ being declared before own_inspector_, and that before inspector_.
ConfigCatalog::ConfigCatalog(std::filesystem::path package_root, const engine::ImageDecoder& images)
    : package_root_(std::move(package_root)),
      own_inspector_(std::make_unique<FileResourceInspector>(package_root_, images)),
      inspector_(own_inspector_.get()) {}

ConfigCatalog::ConfigCatalog(std::filesystem::path package_root, std::nullptr_t no_images)
    : package_root_(std::move(package_root)),
      own_inspector_(std::make_unique<FileResourceInspector>(package_root_, no_images)),
      inspector_(own_inspector_.get()) {}

// The owned inspector stays null here; all use goes through inspector_, so both forms load alike.
ConfigCatalog::ConfigCatalog(std::filesystem::path package_root, ResourceInspector& inspector)
    : package_root_(std::move(package_root)), inspector_(&inspector) {}

// Defined here because destroying the table cache needs its complete type, which the header only
// declares.
ConfigCatalog::~ConfigCatalog() = default;

// An empty function brings back the default stage, since load_pack tests for one before calling
// it.
void ConfigCatalog::set_validation_stage(ValidationStage stage) {
    validation_stage_ = std::move(stage);
}

// Touches only the error text, never the published pack.
ConfigCatalog::LoadStatus ConfigCatalog::_fail(std::string message) {
    last_error_ = std::move(message);
    return LoadStatus::invalid_data;
}

bool ConfigCatalog::_read_json(const std::filesystem::path& path, nlohmann::json& out, std::string& message) const {
    std::string text;
    std::string error;
    if (!engine::PackageFiles::read_file(path, text, error)) {
        message = "Cannot read " + path.string();
        return false;
    }
    engine::JsonReader reader;
    if (!reader.parse(text, path.string(), out)) {
        message = reader.last_error();
        return false;
    }
    return true;
}

std::string ConfigCatalog::_check_manifest(const nlohmann::json& manifest) const {
    // A missing key reads as a shared null value, so the type tests below refuse it just as they
    // refuse a value of the wrong type. The value is static because a reference to it is returned.
    const auto value = [&manifest](const char* key) -> const nlohmann::json& {
        static const nlohmann::json missing;
        const auto found = manifest.find(key);
        return found == manifest.end() ? missing : *found;
    };
    if (!is_number_equal(value("schema_version"), static_cast<double>(ConfigTypes::SCHEMA_VERSION))) {
        return "Unsupported schema_version";
    }
    const nlohmann::json& schema_hash = value("schema_hash");
    if (!schema_hash.is_string() || schema_hash.get_ref<const std::string&>() != ConfigTypes::SCHEMA_HASH) {
        return "manifest: schema does not match generated definitions";
    }
    const nlohmann::json& version = value("config_version");
    if (!version.is_string() || version.get_ref<const std::string&>().empty()) return "manifest: missing config_version";
    if (!engine::Sha256::is_digest_text(value("source_hash"))) return "manifest: invalid source_hash";
    const nlohmann::json& types_sha = value("generated_types_sha256");
    if (!engine::Sha256::is_digest_text(types_sha)) return "manifest: invalid generated_types_sha256";
    const engine::PackageFiles package(package_root_);
    // The comparison is made only where the package holds the definitions file; the digest's form
    // is checked either way.
    if (package.exists(GENERATED_TYPES_PATH)) {
        std::string bytes;
        std::string error;
        if (!engine::PackageFiles::read_file(package.resolve(GENERATED_TYPES_PATH), bytes, error) ||
            engine::Sha256::hex(bytes) != types_sha.get_ref<const std::string&>()) {
            return "manifest: generated types do not match this configuration pack";
        }
    }
    const nlohmann::json& tables = value("tables");
    if (!tables.is_array()) return "manifest: tables must be an array";
    // Together with load_pack refusing unknown and repeated names, the right count means that no
    // table is left out.
    if (tables.size() != ConfigTypes::table_names().size()) return "manifest: wrong number of tables";
    return {};
}

ConfigCatalog::LoadStatus ConfigCatalog::load_pack(const std::filesystem::path& directory) {
    last_error_.clear();
    try {
        const std::filesystem::path dir = directory.is_absolute() ? directory : package_root_ / directory;
        nlohmann::json manifest;
        std::string message;
        if (!_read_json(dir / "manifest.json", manifest, message) || !manifest.is_object()) {
            return _fail("manifest.json: invalid or missing object. " + message);
        }
        if (std::string failure = _check_manifest(manifest); !failure.empty()) return _fail(std::move(failure));

        auto pack = std::make_shared<Pack>();
        RawTables raw;
        // Declared after raw and pack so that it is destroyed before them. On success the pack
        // object lives on in pack_, so the loan's reference to its tables stays good.
        TableLoan loan(table_cache_.get(), raw, pack->tables);
        std::set<std::string, std::less<>> seen;
        const TableRows::Decoder decode = &ConfigTypes::decode;
        for (const nlohmann::json& descriptor : manifest["tables"]) {
            if (!descriptor.is_object()) return _fail("manifest: table descriptor must be an object");
            const auto name_value = descriptor.find("name");
            const std::string name = name_value == descriptor.end() ? std::string() : ValueText::of(*name_value);
            // The insertion doubles as the test for repeats: a second descriptor with the same
            // name fails here, before its file is read.
            if (!ConfigTypes::schema(name) || !seen.insert(name).second) {
                return _fail("manifest: unknown or repeated table " + name);
            }
            const auto path = descriptor.find("path");
            // The path must be exactly the table's name plus ".json": "asset" accepts "asset.json"
            // and nothing else. A manifest therefore cannot point a table at another directory.
            if (path == descriptor.end() || !path->is_string() || path->get_ref<const std::string&>() != name + ".json") {
                return _fail("manifest: invalid path for " + name);
            }
            // Each file is read once: hashed, then parsed from the same bytes.
            const std::filesystem::path file = dir / path->get_ref<const std::string&>();
            const auto sha = descriptor.find("sha256");
            std::string bytes;
            std::string read_error;
            // The order matters: the digest's form is proved before the file is read, and the
            // bytes are hashed only after a successful read.
            if (sha == descriptor.end() || !engine::Sha256::is_digest_text(*sha) ||
                !engine::PackageFiles::read_file(file, bytes, read_error) ||
                engine::Sha256::hex(bytes) != sha->get_ref<const std::string&>()) {
                return _fail(name + ": SHA-256 mismatch or missing file");
            }
            const std::string& digest = sha->get_ref<const std::string&>();
            nlohmann::json& rows = raw[name];
            TableRows& table = pack->tables[name];
            // The file has been read and hashed even when its table is in the cache; a hit saves
            // the parse and the decode.
            const bool known = loan.take(name, digest, rows, table);
            engine::JsonReader reader;
            if (!known && (!reader.parse(bytes, file.string(), rows) || !rows.is_array())) {
                return _fail(name + ": expected JSON array");
            }
            const auto row_count = descriptor.find("row_count");
            // Checked for lent tables too, because the manifest can change while the table file
            // stays the same.
            if (row_count == descriptor.end() || !is_number_equal(*row_count, static_cast<double>(rows.size()))) {
                return _fail(name + ": row_count mismatch");
            }
            // Tried only after a parse. If the cached rows differ, the table is decoded, and it is
            // noted with the loan only once that succeeds.
            if (!known && !loan.take_same(name, rows, table)) {
                if (std::string failure = table.decode_all(name, rows, decode); !failure.empty()) {
                    return _fail(std::move(failure));
                }
                loan.decoded(name, digest);
            }
            pack->rows += static_cast<std::int64_t>(table.records().size());
        }
        // References depend on the tables alone, and the loaded pack's all resolved.
        if (std::string failure =
                loan.holds_loaded_pack() ? std::string() : ReferenceCheck::first_failure(ConfigTypes::SCHEMAS, raw, pack->tables);
            !failure.empty()) {
            return _fail(std::move(failure));
        }
        std::string failure = validation_stage_ ? validation_stage_(raw, *inspector_)
                                                : ConfigAssetValidator::validate(raw, *inspector_);
        if (!failure.empty()) return _fail(std::move(failure));

        // The manifest check has proved this to be a string that is not empty.
        pack->config_version = manifest["config_version"].get<std::string>();
        // The indexes are built before the commit because building them can run out of memory, and
        // a failure here must still leave the old pack and its cache.
        group_by(pack->tables, "monster_id", pack->drops_by_monster);
        group_by(pack->tables, "loot_pool_id", pack->entries_by_pool);
        group_by(pack->tables, "map_id", pack->spawns_by_map);
        group_by(pack->tables, "map_id", pack->extractions_by_map);
        // Nothing from here to the return can throw, so marking the loan and publishing the pack
        // happen together.
        loan.commit();
        // Drops the catalog's hold on the previous pack; records that callers still share live on.
        pack_ = std::move(pack);
        return LoadStatus::ok;
    } catch (const std::exception& error) {
        // Only resource exhaustion gets here; the pack stays as it was.
        return _fail(std::string("configuration load failed: ") + error.what());
    }
}

// The pointer is into the published pack, so it must not be kept across a successful load.
const TableRows* ConfigCatalog::_table(std::string_view name) const {
    if (!pack_) return nullptr;
    const auto found = pack_->tables.find(name);
    return found == pack_->tables.end() ? nullptr : &found->second;
}

std::int64_t ConfigCatalog::table_count() const {
    return pack_ ? static_cast<std::int64_t>(pack_->tables.size()) : 0;
}

std::int64_t ConfigCatalog::row_count() const {
    return pack_ ? pack_->rows : 0;
}

std::vector<std::shared_ptr<const ConfigRecord>> ConfigCatalog::get_rows(std::string_view table) const {
    const TableRows* rows = _table(table);
    return rows ? rows->records() : std::vector<std::shared_ptr<const ConfigRecord>>{};
}

// Null stands for no pack, an unknown table and an unknown id alike.
std::shared_ptr<const ConfigRecord> ConfigCatalog::get_definition(std::string_view table, std::string_view id) const {
    const TableRows* rows = _table(table);
    return rows ? rows->find(id) : nullptr;
}

std::shared_ptr<const ItemDef> ConfigCatalog::get_item(std::string_view id) const {
    return get<ItemDef>(id);
}

std::shared_ptr<const MonsterDef> ConfigCatalog::get_monster(std::string_view id) const {
    return get<MonsterDef>(id);
}

std::shared_ptr<const EffectDef> ConfigCatalog::get_effect(std::string_view id) const {
    return get<EffectDef>(id);
}

// An empty list can mean no loaded pack or a monster without drops; the three look-ups below
// behave the same way for their keys.
std::vector<std::shared_ptr<const MonsterDropDef>> ConfigCatalog::drops_for_monster(std::string_view monster_id) const {
    return pack_ ? group_of(pack_->drops_by_monster, monster_id) : std::vector<std::shared_ptr<const MonsterDropDef>>{};
}

std::vector<std::shared_ptr<const LootPoolEntryDef>> ConfigCatalog::entries_for_pool(std::string_view loot_pool_id) const {
    return pack_ ? group_of(pack_->entries_by_pool, loot_pool_id)
                 : std::vector<std::shared_ptr<const LootPoolEntryDef>>{};
}

std::vector<std::shared_ptr<const SpawnPointDef>> ConfigCatalog::spawns_for_map(std::string_view map_id) const {
    return pack_ ? group_of(pack_->spawns_by_map, map_id) : std::vector<std::shared_ptr<const SpawnPointDef>>{};
}

std::vector<std::shared_ptr<const ExtractionPointDef>> ConfigCatalog::extractions_for_map(std::string_view map_id) const {
    return pack_ ? group_of(pack_->extractions_by_map, map_id)
                 : std::vector<std::shared_ptr<const ExtractionPointDef>>{};
}

std::string ConfigCatalog::text(std::string_view key) const {
    const auto row = get<LocalizationDef>(key);
    if (!row) return "[" + std::string(key) + "]";
    return row->zh_cn();
}

// Returns a reference, so the empty answer needs a static string. A reference into a pack ends
// when a later load replaces that pack; copy the text to keep it.
const std::string& ConfigCatalog::config_version() const {
    static const std::string none;
    return pack_ ? pack_->config_version : none;
}

}  // namespace game
