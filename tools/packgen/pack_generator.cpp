/*
 * Loads pack.json, then the schema definitions, then one table file per definition, and stops at
 * the first invalid source. Tables are decoded one at a time, but references and lint need them
 * all, so those run after the table loop. Outputs are then built in memory as a map from path to
 * content, which one path writes to disk and the other compares with it. Sources are collected in
 * load order and that order feeds the manifest's hash, so changing it changes the pack. Errors
 * travel as text through last_error_ and are printed by run.
 */
#include "pack_generator.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include "core/config/config_record.h"
#include "core/config/raw_tables.h"
#include "core/config/reference_check.h"
#include "core/config/row_decoder.h"
#include "core/config/schema_model.h"
#include "core/config/table_rows.h"
#include "engine/core/json_reader.h"
#include "engine/core/json_writer.h"
#include "engine/core/package_files.h"
#include "engine/core/sha256.h"
#include "types_writer.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view PACK_DIR = "data/generated";
constexpr std::string_view TYPES_DIR = "src/core/config/generated";

struct SourceFile {
    std::string path;  // relative to the root, POSIX form
    std::string bytes;
};

// Sets the path even when the read fails. The system's reason is added in brackets only when there
// is one, as in "content/pack.json: cannot read (reason)".
bool read_source(const fs::path& root, const std::string& relative, SourceFile& out, std::string& error) {
    out.path = relative;
    std::string read_error;
    if (!engine::PackageFiles::read_file(root / relative, out.bytes, read_error)) {
        error = relative + ": cannot read" + (read_error.empty() ? "" : " (" + read_error + ")");
        return false;
    }
    return true;
}

// The path goes to the reader along with the bytes, because callers pass the reader's message on
// without adding a file name themselves.
bool parse_source(const SourceFile& file, engine::Json& out, std::string& error) {
    engine::JsonReader reader;
    if (!reader.parse(file.bytes, file.path, out)) {
        error = reader.last_error();
        return false;
    }
    return true;
}

// The *.json files of a source folder by name; anything else there is refused (dot files aside).
bool list_json(const fs::path& root, std::string_view folder, std::vector<std::string>& names, std::string& error) {
    names.clear();
    std::error_code code;
    const fs::path dir = root / folder;
    if (!fs::is_directory(dir, code)) {
        error = std::string(folder) + ": missing folder";
        return false;
    }
    // If the folder cannot be opened the iterator starts at its end, so the loop is skipped and
    // the check of code below tells that case from an empty folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, code)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) continue;
        // Subfolders are refused as well as files with other endings, so a misplaced source stops
        // the run instead of being silently left out of the pack.
        if (!entry.is_regular_file() || !name.ends_with(".json")) {
            error = std::string(folder) + "/" + name + ": not a table file";
            return false;
        }
        // Drops the five characters of ".json": "items.json" becomes "items", the form compared
        // with table names.
        names.push_back(name.substr(0, name.size() - 5));
    }
    if (code) {
        error = std::string(folder) + ": " + code.message();
        return false;
    }
    // Directory order is unspecified and differs between file systems. Without the sort, the order
    // of sources, and with it the source hash, could change from one machine to the next.
    std::sort(names.begin(), names.end());
    return true;
}

// Why a row was refused, for the author of the table.
std::string refusal_reason(const TableDef& table, const engine::Json& row) {
    // Unknown keys are looked for first, so a misspelt key is reported by its own spelling and not
    // as the field that is missing because of it.
    for (const auto& [key, value] : row.items()) {
        if (!table.field(key)) return "unknown key " + key;
    }
    for (const FieldDef& field : table.fields) {
        const auto value = row.find(field.name);
        if (value == row.end()) return "missing key " + std::string(field.name);
        if (!RowDecoder::value_passes(field, *value)) {
            return "field " + std::string(field.name) + " refuses " + engine::JsonWriter::write(*value);
        }
    }
    // Empty when the row has exactly the known keys and each value passes its field's check.
    return {};
}

// One row per line keeps diffs of the pack readable; keys are sorted by the writer.
std::string table_text(const engine::Json& rows) {
    // An empty table has a form of its own; two rows a and b give "[", "a,", "b" and "]" on four
    // lines. The text is hashed into the manifest, so any change of layout here changes the table
    // digests too.
    if (rows.empty()) return "[]\n";
    std::string out = "[\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += engine::JsonWriter::write(rows[i]);
        out += i + 1 < rows.size() ? ",\n" : "\n";
    }
    return out + "]\n";
}

// Digest of every source in a fixed order, each framed by its path and length.
std::string source_hash(const std::vector<SourceFile>& sources) {
    std::string framed;
    // A file "a" holding "xy" is framed as a, 2, xy, each followed by a newline. The length marks
    // where the bytes end, so content moved from one file to the next cannot give the same framed
    // text.
    for (const SourceFile& file : sources) {
        framed += file.path;
        framed += '\n';
        framed += std::to_string(file.bytes.size());
        framed += '\n';
        framed += file.bytes;
        framed += '\n';
    }
    return engine::Sha256::hex(framed);
}

// False covers both a missing and an unreadable file: _write then tries to write it, and
// _differences lists it as missing.
bool read_existing(const fs::path& path, std::string& out) {
    std::string error;
    std::error_code code;
    return fs::is_regular_file(path, code) && engine::PackageFiles::read_file(path, out, error);
}

// Files in the two generated folders that the outputs do not name.
std::vector<std::string> extra_files(const fs::path& root, const PackGenerator::Outputs& outputs) {
    std::vector<std::string> extra;
    for (const std::string_view folder : {PACK_DIR, TYPES_DIR}) {
        std::error_code code;
        const fs::path dir = root / folder;
        // A folder that does not exist yet has nothing extra in it, which is the normal state when
        // writing to a new output root.
        if (!fs::is_directory(dir, code)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir, code)) {
            if (!entry.is_regular_file()) continue;
            // Joined with a forward slash on every platform, because it has to match the keys of
            // the outputs map exactly.
            const std::string relative = std::string(folder) + "/" + entry.path().filename().string();
            if (!outputs.count(relative)) extra.push_back(relative);
        }
    }
    std::sort(extra.begin(), extra.end());
    return extra;
}

}  // namespace

// Always returns false, so a caller can record the message and leave in one statement.
bool PackGenerator::_fail(std::string message) {
    last_error_ = std::move(message);
    return false;
}

// Outputs are filled only after the last check that can fail, so a failed call leaves the map
// empty. Findings of an earlier successful call stay in lint_ until another call gets as far as
// the lint.
bool PackGenerator::generate(const fs::path& root, Outputs& outputs) {
    outputs.clear();
    last_error_.clear();
    std::string error;
    std::vector<SourceFile> sources;

    SourceFile pack_file;
    engine::Json pack;
    if (!read_source(root, "content/pack.json", pack_file, error) || !parse_source(pack_file, pack, error)) {
        return _fail(error);
    }
    if (!pack.is_object()) return _fail("content/pack.json: expected an object");
    for (const auto& [key, value] : pack.items()) {
        if (key != "config_version") return _fail("content/pack.json: unknown key " + key);
    }
    // This iterator points into pack and is read again when the manifest is built, so pack must
    // stay alive and unmodified until then. Moving pack_file away does not matter, since the
    // parsed value is separate.
    const auto version = pack.find("config_version");
    if (version == pack.end() || !version->is_string() || version->get_ref<const std::string&>().empty()) {
        return _fail("content/pack.json: config_version must be a non-empty text");
    }
    sources.push_back(std::move(pack_file));

    std::vector<std::string> schema_names;
    if (!list_json(root, "content/schema", schema_names, error)) return _fail(error);
    if (schema_names.empty()) return _fail("content/schema: no table definitions");
    SchemaModel schema;
    for (const std::string& name : schema_names) {
        SourceFile file;
        engine::Json definition;
        if (!read_source(root, "content/schema/" + name + ".json", file, error) ||
            !parse_source(file, definition, error)) {
            return _fail(error);
        }
        if (!schema.add_table(definition, file.path)) return _fail(schema.last_error());
        // Must follow add_table: the name is read here with no check of its own, relying on the
        // definition having been accepted. Table files are later looked up by this name, so it has
        // to match the file's.
        const auto table_name = definition.find("name");
        if (table_name->get_ref<const std::string&>() != name) {
            return _fail(file.path + ": name must equal the file name " + name);
        }
        sources.push_back(std::move(file));
    }
    // Runs once all definitions are added and before the schema is searched or listed below.
    if (!schema.finish()) return _fail(schema.last_error());

    std::vector<std::string> table_files;
    if (!list_json(root, "content/tables", table_files, error)) return _fail(error);
    // Catches a table file without a definition. The opposite case, a definition without a table
    // file, fails in the loop further down when that file cannot be read.
    for (const std::string& name : table_files) {
        if (!schema.find(name)) return _fail("content/tables/" + name + ".json: no table definition " + name);
    }

    // Both forms are kept: the reference check takes the raw rows and the decoded records, while
    // the lint and the pack text use the raw rows alone.
    RawTables raw;
    PackTables decoded;
    // A null record is how the decoder reports a refused row to decode_all. It captures the schema
    // by reference, so it must not outlive this call.
    const TableRows::Decoder decode = [&schema](std::string_view table, const engine::Json& row) -> TableRows::Record {
        const TableDef* def = schema.find(table);
        std::vector<engine::Json> values;
        if (!def || !RowDecoder::decode(*def, row, values)) return nullptr;
        return std::make_shared<const ConfigRecord>(*def, std::move(values));
    };
    // Follows the schema's own table order, which is also the order in which table files enter the
    // source hash and descriptors enter the manifest.
    for (const TableDef& table : schema.tables()) {
        const std::string name(table.name);
        SourceFile file;
        engine::Json rows;
        if (!read_source(root, "content/tables/" + name + ".json", file, error) || !parse_source(file, rows, error)) {
            return _fail(error);
        }
        const std::string failure = decoded[name].decode_all(name, rows, decode);
        if (!failure.empty()) {
            std::string detail;
            // Tied to the wording of decode_all's message. If that ending changes, the run still
            // fails, but without the detail about the field.
            if (failure.ends_with(": invalid fields or types")) {
                // Decodes the rows again to find the first object that is refused, and explains
                // only that one.
                for (const engine::Json& row : rows) {
                    std::vector<engine::Json> values;
                    if (row.is_object() && !RowDecoder::decode(table, row, values)) {
                        detail = " (" + refusal_reason(table, row) + ")";
                        break;
                    }
                }
            }
            return _fail(file.path + ": " + failure + detail);
        }
        // The rows are moved away here, so decoding and the search for a refused row have to come
        // first.
        raw.emplace(name, std::move(rows));
        sources.push_back(std::move(file));
    }
    const std::string reference_failure = ReferenceCheck::first_failure(schema.tables(), raw, decoded);
    if (!reference_failure.empty()) return _fail("content/tables: " + reference_failure);
    lint_ = PackLint::run(raw);

    const std::string hash = SchemaModel::schema_hash(schema.tables());
    const std::string header = TypesWriter::header(schema, hash);
    // One digest of the header text goes into both the digest header and the manifest, so the two
    // agree for any one run.
    const std::string header_sha = engine::Sha256::hex(header);
    const std::string types_dir(TYPES_DIR);
    outputs[types_dir + "/config_types.h"] = header;
    outputs[types_dir + "/config_types.cpp"] = TypesWriter::source(schema);
    outputs[types_dir + "/config_types_digest.h"] = TypesWriter::digest_header(header_sha);

    engine::Json descriptors = engine::Json::array();
    const std::string pack_dir(PACK_DIR);
    for (const TableDef& table : schema.tables()) {
        const std::string name(table.name);
        const engine::Json& rows = raw.at(name);
        // The text is hashed before it is moved into the outputs, so the digest covers exactly the
        // bytes of the table file, final newline included.
        std::string text = table_text(rows);
        descriptors.push_back({{"name", name},
                               {"path", name + ".json"},
                               {"sha256", engine::Sha256::hex(text)},
                               {"row_count", static_cast<double>(rows.size())}});
        outputs[pack_dir + "/" + name + ".json"] = std::move(text);
    }
    engine::Json manifest = engine::Json::object();
    manifest["schema_version"] = static_cast<double>(SchemaModel::SCHEMA_VERSION);
    manifest["schema_hash"] = hash;
    manifest["config_version"] = *version;
    // By now sources holds pack.json, the definitions and the tables, so an edit to any of them
    // changes this hash, even one that only touches white space.
    manifest["source_hash"] = source_hash(sources);
    manifest["generated_types_sha256"] = header_sha;
    manifest["tables"] = std::move(descriptors);
    outputs[pack_dir + "/manifest.json"] = engine::JsonWriter::write(manifest, 2) + "\n";
    return true;
}

// Writes first and removes extras last. A failure part-way leaves the files written so far in
// place, and the next run skips them as unchanged.
bool PackGenerator::_write(const fs::path& out, const Outputs& outputs) {
    std::size_t written = 0;
    std::size_t removed = 0;
    for (const auto& [relative, content] : outputs) {
        const fs::path path = out / relative;
        std::string existing;
        // Unchanged files are left alone, so a regeneration does not force a rebuild.
        if (read_existing(path, existing) && existing == content) continue;
        if (std::string error; !engine::PackageFiles::write_file(path, content, error)) return _fail(error);
        ++written;
    }
    // Whatever regular file lies in the two generated folders without being an output is deleted,
    // dot files included, so hand-written files must not be kept there. Subfolders are left alone.
    for (const std::string& relative : extra_files(out, outputs)) {
        std::error_code code;
        fs::remove(out / relative, code);
        if (code) return _fail((out / relative).string() + ": " + code.message());
        ++removed;
    }
    std::cout << "packgen: " << out.string() << ": " << written << " of " << outputs.size() << " files written, "
              << removed << " removed\n";
    return true;
}

std::string PackGenerator::_differences(const fs::path& root, const Outputs& outputs) const {
    std::string report;
    for (const auto& [relative, content] : outputs) {
        std::string existing;
        if (!read_existing(root / relative, existing)) {
            report += "  missing " + relative + "\n";
        } else if (existing != content) {
            report += "  stale " + relative + "\n";
        }
    }
    for (const std::string& relative : extra_files(root, outputs)) report += "  unexpected " + relative + "\n";
    return report;
}

int PackGenerator::run(const Options& options) {
    Outputs outputs;
    if (!generate(options.root, outputs)) {
        std::cerr << "packgen: " << last_error_ << '\n';
        return 1;
    }
    // Findings are printed on each successful generate; they fail the run only with --strict, and
    // then before anything is compared or written.
    for (const PackLint::Finding& finding : lint_) std::cerr << "packgen: " << PackLint::format(finding) << '\n';
    if (options.strict && PackLint::has_errors(lint_)) {
        std::cerr << "packgen: lint errors (--strict); nothing written\n";
        return 1;
    }
    if (!options.check) {
        if (!_write(options.out.empty() ? options.root : options.out, outputs)) {
            std::cerr << "packgen: " << last_error_ << '\n';
            return 1;
        }
        return 0;
    }
    // Compared before the write below, because --out may name the root itself, and writing first
    // would hide stale files. With both switches the outputs are written even when the check then
    // fails.
    const std::string differences = _differences(options.root, outputs);
    if (!options.out.empty() && !_write(options.out, outputs)) {
        std::cerr << "packgen: " << last_error_ << '\n';
        return 1;
    }
    if (!differences.empty()) {
        std::cerr << "packgen: the committed outputs differ from the sources; run packgen from the repository root:\n"
                  << differences;
        return 1;
    }
    std::cout << "packgen: outputs are up to date\n";
    return 0;
}

}  // namespace game
