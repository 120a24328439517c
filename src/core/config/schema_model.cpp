/*
 * Turns JSON table definitions into checked, sorted TableDefs and derives a hash from such
 * definitions. add_table validates one definition through _read_field and stores it; finish then
 * checks what needs the whole set, such as duplicate names and refs, and builds the definitions
 * over that storage. After finish succeeds both calls refuse, and find can look tables up. A
 * failing call returns false with its reason in last_error_. The static functions at the end work
 * on TableDefs passed in, with no model needed.
 */
#include "core/config/schema_model.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "core/config/pattern_matcher.h"
#include "engine/core/json_writer.h"
#include "engine/core/sha256.h"

namespace game {

namespace {

// Field names become accessor names of the generated types, so they must be usable there.
constexpr std::string_view RESERVED_NAMES[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const",
    "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return",
    "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
    "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
    "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
    "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
    "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
    // members of the record base class
    "table", "field", "set_field", "text_at", "int_at", "real_at", "flag_at", "value_at"};

constexpr std::string_view TABLE_KEYS[] = {"name", "title", "description", "schema_version", "fields"};
// `title` and `description` are required but not stored: they reach neither FieldDef nor the
// schema hash.
constexpr std::string_view FIELD_KEYS[] = {"name", "title", "type", "min", "max", "enum",
                                                          "pattern", "ref", "asset_kind", "nullable",
                                                          "unique", "description"};

bool listed(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Anything but a string counts as blank, so callers need no type test of their own. The limit of
// 32 is the same as in the row decoder's text test.
bool is_blank_text(const nlohmann::json& value) {
    if (!value.is_string()) return true;
    for (const char c : value.get_ref<const std::string&>()) {
        if (static_cast<unsigned char>(c) > 32) return false;
    }
    return true;
}

// Table names also become type names: words separated by single underscores.
bool is_table_name(std::string_view name) {
    if (!PatternMatcher::is_identifier(name) || name.back() == '_') return false;
    // type_name drops underscores, so a__b would yield the same type as a_b.
    return name.find("__") == std::string_view::npos;
}

}  // namespace

// Owns the texts of a field. The FieldDefs built by finish refer to them, so the strings must stay
// put from then on.
struct SchemaModel::FieldStorage {
    std::string name;
    FieldType type = FieldType::string_type;
    bool has_min = false;
    double min = 0.0;
    bool has_max = false;
    double max = 0.0;
    std::vector<std::string> enum_values;
    // Views of enum_values, filled in finish; made earlier, they could dangle when the field is
    // moved into its table.
    std::vector<std::string_view> enum_views;
    std::string pattern;
    std::string ref;
    std::string asset_kind;
    bool nullable = false;
    bool unique = false;
};

// Held through a unique_ptr, so sorting and growing storage_ moves pointers while the tables stay
// where they are.
struct SchemaModel::TableStorage {
    std::string name;
    std::string source;
    std::int64_t schema_version = SCHEMA_VERSION;
    std::vector<FieldStorage> fields;
    std::vector<FieldDef> field_defs;
};

SchemaModel::SchemaModel() = default;
// Defined here, where TableStorage is complete, since destroying a unique_ptr to it needs the full
// type.
SchemaModel::~SchemaModel() = default;

bool SchemaModel::_fail(std::string message) {
    last_error_ = std::move(message);
    return false;
}

// Checks one field in an order later steps rely on: name first for the messages, type before the
// attributes that depend on it, ref before asset_kind. On failure `out` may be half filled, and
// add_table drops it.
bool SchemaModel::_read_field(const nlohmann::json& source_field, std::string_view where, FieldStorage& out) {
    const std::string at(where);
    if (!source_field.is_object()) return _fail(at + ": a field must be an object");
    for (const auto& [key, value] : source_field.items()) {
        if (!listed(FIELD_KEYS, key)) return _fail(at + ": unknown attribute " + key);
    }
    const auto name = source_field.find("name");
    if (name == source_field.end() || !name->is_string() || !PatternMatcher::is_identifier(name->get<std::string>())) {
        return _fail(at + ": field name must match " + std::string(PatternMatcher::ID_PATTERN));
    }
    out.name = name->get<std::string>();
    const std::string field_at = at + ": field " + out.name;
    if (listed(RESERVED_NAMES, out.name)) return _fail(field_at + ": the name is reserved in C++ or by the records");
    for (const char* key : {"title", "description"}) {
        const auto text = source_field.find(key);
        if (text == source_field.end() || is_blank_text(*text)) return _fail(field_at + ": missing " + key);
    }
    const auto type = source_field.find("type");
    // A missing or non-string type becomes empty text and falls through to the error below.
    const std::string type_text = type != source_field.end() && type->is_string() ? type->get<std::string>() : "";
    if (type_text == "string") {
        out.type = FieldType::string_type;
    } else if (type_text == "int") {
        out.type = FieldType::int_type;
    } else if (type_text == "float") {
        out.type = FieldType::float_type;
    } else if (type_text == "bool") {
        out.type = FieldType::bool_type;
    } else {
        return _fail(field_at + ": type must be string, int, float or bool");
    }
    const bool numeric = out.type == FieldType::int_type || out.type == FieldType::float_type;
    for (const char* key : {"min", "max"}) {
        const auto bound = source_field.find(key);
        if (bound == source_field.end()) continue;
        if (!numeric) return _fail(field_at + ": " + key + " needs an int or float field");
        if (!bound->is_number() || !std::isfinite(bound->get<double>())) {
            return _fail(field_at + ": " + key + " must be a finite number");
        }
        if (std::string_view(key) == "min") {
            out.has_min = true;
            out.min = bound->get<double>();
        } else {
            out.has_max = true;
            out.max = bound->get<double>();
        }
    }
    // Equal bounds pass: min 5 with max 5 admits just 5.
    if (out.has_min && out.has_max && out.min > out.max) return _fail(field_at + ": min is above max");
    const bool text_field = out.type == FieldType::string_type;
    if (const auto values = source_field.find("enum"); values != source_field.end()) {
        if (!text_field) return _fail(field_at + ": enum needs a string field");
        if (!values->is_array() || values->empty()) return _fail(field_at + ": enum must be a non-empty array");
        std::set<std::string> seen;
        for (const nlohmann::json& value : *values) {
            // A row's blank text is refused before its enum is consulted, so a blank enum value
            // could never match.
            if (is_blank_text(value)) return _fail(field_at + ": enum values must be non-blank texts");
            if (!seen.insert(value.get<std::string>()).second) return _fail(field_at + ": enum value repeated");
            out.enum_values.push_back(value.get<std::string>());
        }
    }
    if (const auto pattern = source_field.find("pattern"); pattern != source_field.end()) {
        if (!text_field) return _fail(field_at + ": pattern needs a string field");
        // Empty is refused because an empty pattern in a FieldDef means no pattern, and the row
        // test would skip it.
        if (!pattern->is_string() || pattern->get_ref<const std::string&>().empty() ||
            !PatternMatcher::is_valid(pattern->get<std::string>())) {
            return _fail(field_at + ": pattern must be a valid regular expression");
        }
        out.pattern = pattern->get<std::string>();
    }
    if (const auto ref = source_field.find("ref"); ref != source_field.end()) {
        if (!text_field) return _fail(field_at + ": ref needs a string field");
        // Whether the table exists is left to finish, as it may be added after this one.
        if (!ref->is_string() || ref->get_ref<const std::string&>().empty()) {
            return _fail(field_at + ": ref must name a table");
        }
        out.ref = ref->get<std::string>();
    }
    if (const auto kind = source_field.find("asset_kind"); kind != source_field.end()) {
        const std::string kind_text = kind->is_string() ? kind->get<std::string>() : "";
        if (kind_text != "texture" && kind_text != "scene") {
            return _fail(field_at + ": asset_kind must be texture or scene");
        }
        // Uses the ref stored just above; a missing ref is empty and fails here too.
        if (out.ref != "asset") return _fail(field_at + ": asset_kind needs ref asset");
        out.asset_kind = kind_text;
    }
    for (const char* key : {"nullable", "unique"}) {
        const auto flag = source_field.find(key);
        if (flag == source_field.end()) continue;
        // Writing false is an error, so leaving the key out is the one way to say no.
        if (!flag->is_boolean() || !flag->get<bool>()) return _fail(field_at + ": " + key + " is only ever true");
        (std::string_view(key) == "nullable" ? out.nullable : out.unique) = true;
    }
    return true;
}

// Builds the table apart and stores it last, so a rejected definition leaves storage_ as it was
// and others can still be added.
bool SchemaModel::add_table(const nlohmann::json& definition, std::string_view source) {
    if (finished_) return _fail("the schema is already finished");
    const std::string at(source);
    if (!definition.is_object()) return _fail(at + ": a table definition must be an object");
    for (const auto& [key, value] : definition.items()) {
        if (!listed(TABLE_KEYS, key)) return _fail(at + ": unknown key " + key);
    }
    auto table = std::make_unique<TableStorage>();
    table->source = at;
    const auto name = definition.find("name");
    if (name == definition.end() || !name->is_string() || !is_table_name(name->get<std::string>())) {
        return _fail(at + ": name must be lower-case words joined by single underscores");
    }
    table->name = name->get<std::string>();
    for (const char* key : {"title", "description"}) {
        const auto text = definition.find(key);
        if (text == definition.end() || is_blank_text(*text)) return _fail(at + ": missing " + key);
    }
    const auto version = definition.find("schema_version");
    if (version == definition.end() || !version->is_number() ||
        version->get<double>() != static_cast<double>(SCHEMA_VERSION)) {
        return _fail(at + ": schema_version must be 1");
    }
    const auto fields = definition.find("fields");
    if (fields == definition.end() || !fields->is_array() || fields->empty()) {
        return _fail(at + ": fields must be a non-empty array");
    }
    std::set<std::string> seen;
    for (std::size_t i = 0; i < fields->size(); ++i) {
        FieldStorage field;
        // The position stands in for the name, which has not been read yet: source s.json and
        // index 2 give "s.json: fields[2]".
        if (!_read_field((*fields)[i], at + ": fields[" + std::to_string(i) + "]", field)) return false;
        // RowDecoder compares a row's key count with the field count, which makes sense only while
        // field names are distinct.
        if (!seen.insert(field.name).second) return _fail(at + ": field " + field.name + " repeated");
        table->fields.push_back(std::move(field));
    }
    // `fields` is non-empty by the check above, so front() is valid. The pattern must equal
    // ID_PATTERN character for character; an equivalent expression is refused.
    const FieldStorage& id = table->fields.front();
    if (id.name != "id" || id.type != FieldType::string_type || id.pattern != PatternMatcher::ID_PATTERN ||
        id.nullable) {
        return _fail(at + ": the first field must be a non-nullable string id with the pattern " +
                     std::string(PatternMatcher::ID_PATTERN));
    }
    storage_.push_back(std::move(table));
    return true;
}

// Checks the set, then builds the definitions. Until the checks have passed, tables_ and finished_
// stay untouched; a failure leaves storage_ sorted but otherwise as it was.
bool SchemaModel::finish() {
    if (finished_) return _fail("the schema is already finished");
    // Puts equal names side by side for the next check and gives tables_ the order that find's
    // binary search needs. Tables with distinct names can therefore be added in any order without
    // changing the result.
    std::sort(storage_.begin(), storage_.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
    std::set<std::string> type_names;
    for (std::size_t i = 0; i < storage_.size(); ++i) {
        if (i > 0 && storage_[i]->name == storage_[i - 1]->name) {
            return _fail(storage_[i]->source + ": table " + storage_[i]->name + " defined twice");
        }
        // Different names can still meet: item_1 and item1 both turn into Item1Def.
        if (!type_names.insert(type_name(storage_[i]->name)).second) {
            return _fail(storage_[i]->source + ": record type " + type_name(storage_[i]->name) + " is not unique");
        }
    }
    const auto has_table = [this](const std::string& name) {
        return std::any_of(storage_.begin(), storage_.end(), [&](const auto& t) { return t->name == name; });
    };
    for (const auto& table : storage_) {
        for (const FieldStorage& field : table->fields) {
            // A table may refer to itself, and two tables to each other, since the whole set is
            // stored by now.
            if (!field.ref.empty() && !has_table(field.ref)) {
                return _fail(table->source + ": field " + field.name + ": ref names no table " + field.ref);
            }
        }
    }
    // The storage no longer changes, so the definitions can point into it.
    tables_.clear();
    for (const auto& table : storage_) {
        table->field_defs.clear();
        for (FieldStorage& field : table->fields) {
            field.enum_views.assign(field.enum_values.begin(), field.enum_values.end());
            FieldDef def;
            def.name = field.name;
            def.type = field.type;
            def.has_min = field.has_min;
            def.min = field.min;
            def.has_max = field.has_max;
            def.max = field.max;
            def.enum_values = field.enum_views;
            def.pattern = field.pattern;
            def.ref = field.ref;
            def.asset_kind = field.asset_kind;
            def.nullable = field.nullable;
            def.unique = field.unique;
            table->field_defs.push_back(def);
        }
        // Made after the inner loop, when field_defs has reached its final size and no longer
        // reallocates.
        tables_.push_back(TableDef{table->name, table->schema_version, table->field_defs});
    }
    finished_ = true;
    return true;
}

// Finds nothing before finish has filled tables_. The pointer leads into tables_, so it must not
// outlive the model.
const TableDef* SchemaModel::find(std::string_view name) const {
    const auto found = std::lower_bound(tables_.begin(), tables_.end(), name,
                                        [](const TableDef& table, std::string_view key) { return table.name < key; });
    // lower_bound stops at the first name not below the key: looking for "b" among "a" and "c"
    // lands on "c", hence the equality test.
    return found != tables_.end() && found->name == name ? &*found : nullptr;
}

// Gives the same words _read_field accepts, so a type reads and writes alike.
std::string_view SchemaModel::type_text(FieldType type) {
    switch (type) {
        case FieldType::string_type: return "string";
        case FieldType::int_type: return "int";
        case FieldType::float_type: return "float";
        case FieldType::bool_type: return "bool";
    }
    return "string";
}

// Drops underscores, raises the letter that starts each word and adds the suffix: enemy_wave
// becomes EnemyWaveDef.
std::string SchemaModel::type_name(std::string_view table) {
    std::string name;
    bool word_start = true;
    for (const char c : table) {
        if (c == '_') {
            word_start = true;
            continue;
        }
        // Digits and capitals pass through unchanged; plain arithmetic on a to z keeps the locale
        // out of the names.
        name += word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        word_start = false;
    }
    return name + "Def";
}

// Tables, fields and enum values keep the order they are given in, so reordering any of them
// changes the text and the hash. Keys inside an object are sorted by nlohmann::json's default map,
// so the order of the assignments here does not matter.
nlohmann::json SchemaModel::canonical_json(std::span<const TableDef> tables) {
    nlohmann::json out = nlohmann::json::array();
    for (const TableDef& table : tables) {
        nlohmann::json fields = nlohmann::json::array();
        for (const FieldDef& field : table.fields) {
            nlohmann::json entry = nlohmann::json::object();
            entry["name"] = std::string(field.name);
            entry["type"] = std::string(type_text(field.type));
            // Optional attributes appear only when set, so a min of 0 differs from no min.
            if (field.has_min) entry["min"] = field.min;
            if (field.has_max) entry["max"] = field.max;
            if (!field.enum_values.empty()) {
                nlohmann::json values = nlohmann::json::array();
                for (const std::string_view value : field.enum_values) values.push_back(std::string(value));
                entry["enum"] = std::move(values);
            }
            if (!field.pattern.empty()) entry["pattern"] = std::string(field.pattern);
            if (!field.ref.empty()) entry["ref"] = std::string(field.ref);
            if (!field.asset_kind.empty()) entry["asset_kind"] = std::string(field.asset_kind);
            if (field.nullable) entry["nullable"] = true;
            if (field.unique) entry["unique"] = true;
            fields.push_back(std::move(entry));
        }
        nlohmann::json definition = nlohmann::json::object();
        definition["name"] = std::string(table.name);
        // Stored as a double like min and max, so the numbers reach the writer as one JSON type.
        definition["schema_version"] = static_cast<double>(table.schema_version);
        definition["fields"] = std::move(fields);
        out.push_back(std::move(definition));
    }
    return out;
}

// Exact input of the hash: a change in how JsonWriter formats numbers or text can change the hash
// as well.
std::string SchemaModel::canonical_text(std::span<const TableDef> tables) {
    return engine::JsonWriter::write(canonical_json(tables));
}

// Covers the canonical text alone, so editing a title or description leaves it the same, while a
// new bound or pattern changes it.
std::string SchemaModel::schema_hash(std::span<const TableDef> tables) {
    return engine::Sha256::hex(canonical_text(tables));
}

}  // namespace game
