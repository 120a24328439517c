#include "features/session/save_repository.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/json_writer.h"
#include "engine/core/sha256.h"
#include "features/session/posix_save_file_system.h"

namespace game {

namespace {

constexpr const char* BOTH_INVALID = "存档及备份均无效，已保留原文件，请恢复有效备份。";
constexpr const char* NO_DIRECTORY = "无法创建存档目录";
constexpr const char* NO_TEMP = "无法写入存档临时文件";
constexpr const char* TEMP_UNVERIFIED = "存档临时文件校验失败";
constexpr const char* NO_BACKUP = "无法保存上一代存档";
constexpr const char* NO_COMMIT = "无法提交存档，请重试";
constexpr const char* RESTORED_KEPT = "主存档校验失败，已改用备份；原文件已另存为 ";
constexpr const char* RESTORED_NOT_KEPT = "主存档校验失败，已改用备份；原文件未能另存";

// A record without a numeric revision ranks below every real one.
double revision_of(const engine::Json& record) {
    const auto it = record.find("revision");
    if (it == record.end() || !it->is_number()) return -std::numeric_limits<double>::infinity();
    return it->get<double>();
}

std::string directory_of(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// Appends `text` as the inside of a JSON string, byte for byte as the writer escapes the text it
// made itself: compact JSON holds no raw control byte (any would still come out as a valid \u
// escape), and bytes from 0x80 up pass unchanged, the writer's text being valid UTF-8.
void append_escaped(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        out.append(text, run, i - run);
        run = i + 1;
        out += '\\';
        if (byte >= 0x20) {
            out += static_cast<char>(byte);
        } else {
            out += "u00";
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
        }
    }
    out.append(text, run);
}

// The envelope the writer would make of {"payload": payload, "sha256": its digest}, built around
// the payload text (and its escaped form) instead of copying it into a document and serialising
// it again. False when no digest could be taken.
bool append_envelope(std::string& out, const std::string& payload, const std::string& escaped) {
    const std::string digest = engine::Sha256::hex(payload);
    if (digest.empty()) return false;
    out.reserve(escaped.size() + 96);
    out += "{\"payload\":\"";
    out += escaped;
    out += "\",\"sha256\":\"";
    out += digest;
    out += "\"}";
    return true;
}

// Equal in type at every level as well as in value, so that the two serialise alike; the
// library's own comparison takes 1 for 1.0 and compares large integers with floats rounded.
bool same_json(const engine::Json& a, const engine::Json& b) {
    std::vector<std::pair<const engine::Json*, const engine::Json*>> pending;
    // Scalars are settled at once; containers of the same type and size wait their turn.
    const auto same_here = [&pending](const engine::Json& x, const engine::Json& y) {
        if (x.type() != y.type()) return false;
        if (!x.is_structured()) return x == y;
        if (x.size() != y.size()) return false;
        pending.emplace_back(&x, &y);
        return true;
    };
    if (!same_here(a, b)) return false;
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x->is_object()) {
            for (auto i = x->begin(), j = y->begin(); i != x->end(); ++i, ++j) {
                if (i.key() != j.key() || !same_here(*i, *j)) return false;
            }
        } else {
            for (std::size_t i = 0; i < x->size(); ++i) {
                if (!same_here((*x)[i], (*y)[i])) return false;
            }
        }
    }
    return true;
}

// Whether `record` has a member `key` equal to `value` in type and value at every level.
bool same_member(const engine::Json& record, const std::string& key, const engine::Json& value) {
    const auto it = record.find(key);
    return it != record.end() && same_json(*it, value);
}

}  // namespace

SaveRepository::SaveRepository(std::string path, Judge validator, std::shared_ptr<SaveFileSystem> files)
    : path_(std::move(path)), validator_(std::move(validator)), files_(std::move(files)) {
    if (!files_) files_ = std::make_shared<PosixSaveFileSystem>();
}

bool SaveRepository::_fail(std::string message) {
    last_error_ = std::move(message);
    return false;
}

bool SaveRepository::_accepts(const Judge& judge, const engine::Json& record) const {
    if (!judge) return true;
    try {
        return judge(record);
    } catch (...) {
        return false;
    }
}

bool SaveRepository::exists() const { return files_->exists(path_) || files_->exists(backup_path()); }

bool SaveRepository::envelope_text(const engine::Json& data, std::string& out) {
    out.clear();
    try {
        const std::string payload = engine::JsonWriter::write(data);
        if (payload.empty()) return false;  // the writer could not allocate
        std::string escaped;
        append_escaped(escaped, payload);
        return append_envelope(out, payload, escaped);
    } catch (...) {
        // Only allocation can fail here.
        out.clear();
        return false;
    }
}

bool SaveRepository::_envelope(const engine::Json& data, const engine::Json* previous, std::string& out,
                               Fragments& made, bool& reads_back) {
    out.clear();
    made.clear();
    // The reader takes only an object, nested no deeper than its limit.
    reads_back = false;
    if (!data.is_object()) return envelope_text(data, out);
    try {
        // The writer's text of an object is its members' texts in key order, joined by commas. A
        // member equal to the one of the last write (the stash, mostly) keeps the text made then.
        const bool reuse = previous && previous->is_object() && !fragments_.empty();
        std::size_t size = 2;
        int deepest = 0;
        for (auto it = data.begin(); it != data.end(); ++it) {
            Fragment& fragment = made[it.key()];
            const auto known = reuse ? fragments_.find(it.key()) : fragments_.end();
            if (known != fragments_.end() && same_member(*previous, it.key(), *it)) {
                fragment = std::move(known->second);
            } else {
                const std::string key = engine::JsonWriter::write(engine::Json(it.key()));
                const std::string value = engine::JsonWriter::write(*it);
                if (key.empty() || value.empty()) return false;  // the writer could not allocate
                fragment.text = key + ":" + value;
                append_escaped(fragment.escaped, fragment.text);
                fragment.depth = _depth(*it);
            }
            size += fragment.text.size() + 1;
            deepest = std::max(deepest, fragment.depth);
        }

        std::string payload;
        std::string escaped;
        payload.reserve(size);
        escaped.reserve(size + size / 4);
        for (const auto& [key, fragment] : made) {
            const char joint = payload.empty() ? '{' : ',';
            payload += joint;
            payload += fragment.text;
            escaped += joint;
            escaped += fragment.escaped;
        }
        if (payload.empty()) payload = escaped = "{";
        payload += '}';
        escaped += '}';
        if (!append_envelope(out, payload, escaped)) {
            out.clear();
            return false;
        }
        reads_back = 1 + deepest <= MAX_DEPTH;
        return true;
    } catch (...) {
        out.clear();
        return false;
    }
}

void SaveRepository::set_validator(Judge validator) {
    validator_ = std::move(validator);
    known_main_.reset();
}

bool SaveRepository::read_record(const std::string& file, engine::Json& out, std::string* why) const {
    std::string text;
    return _read(file, text, out, why);
}

bool SaveRepository::_read(const std::string& file, std::string& text, engine::Json& out, std::string* why,
                           bool* present) const {
    std::string reason;
    const SaveReadStatus status = files_->read(file, MAX_FILE_BYTES, text);
    switch (status) {
        case SaveReadStatus::ok: break;
        case SaveReadStatus::missing: reason = "missing"; break;
        case SaveReadStatus::too_large: reason = "larger than the profile size limit"; break;
        case SaveReadStatus::failed: reason = "unreadable"; break;
    }
    if (present) *present = status == SaveReadStatus::ok || status == SaveReadStatus::too_large;
    if (reason.empty() && _decode(text, file, out, reason)) return true;
    if (why) *why = file + ": " + reason;
    out = engine::Json::object();
    return false;
}

int SaveRepository::_depth(const engine::Json& value) {
    if (!value.is_structured()) return 0;
    // Depth-first without recursion: the record is the caller's, of any depth.
    int deepest = 1;
    std::vector<std::pair<const engine::Json*, int>> pending{{&value, 1}};
    while (!pending.empty() && deepest <= MAX_DEPTH) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const engine::Json& child : *node) {
            if (child.is_structured()) pending.emplace_back(&child, depth + 1);
        }
    }
    return deepest;
}

bool SaveRepository::_decode(const std::string& text, const std::string& source, engine::Json& out,
                             std::string& why) {
    engine::JsonReader reader(MAX_DEPTH);
    engine::Json envelope;
    if (!reader.parse(text, source, envelope)) {
        why = reader.last_error();
        return false;
    }
    const auto payload = envelope.is_object() ? envelope.find("payload") : envelope.end();
    const auto digest = envelope.is_object() ? envelope.find("sha256") : envelope.end();
    if (!envelope.is_object() || payload == envelope.end() || !payload->is_string() || digest == envelope.end() ||
        !digest->is_string()) {
        why = "not an envelope with payload and sha256 texts";
        return false;
    }
    const std::string& payload_text = payload->get_ref<const std::string&>();
    if (engine::Sha256::hex(payload_text) != digest->get_ref<const std::string&>()) {
        why = "payload does not match its sha256";
        return false;
    }
    engine::Json record;
    if (!reader.parse(payload_text, source + " payload", record)) {
        why = reader.last_error();
        return false;
    }
    if (!record.is_object()) {
        why = "payload is not an object";
        return false;
    }
    out = std::move(record);
    return true;
}

bool SaveRepository::load_best(Judge validate, engine::Json& out) {
    set_validator(std::move(validate));
    restore_notice_.clear();
    fragments_.clear();
    out = engine::Json::object();
    bool found = false;
    bool main_rejected = false;
    for (const std::string& file : {path_, backup_path()}) {
        std::string text;
        engine::Json record;
        bool present = false;
        const bool read = _read(file, text, record, nullptr, &present);
        const bool accepted = read && _accepts(validator_, record);
        if (file == path_) {
            if (read) known_main_ = KnownMain{std::move(text), accepted};
            main_rejected = present && !accepted;
        }
        if (!accepted) continue;
        if (!found || revision_of(record) > revision_of(out)) {
            out = std::move(record);
            found = true;
        }
    }
    if (!found) return _fail(BOTH_INVALID);
    // The rejected main file may hold newer progress than the backup; the next write replaces it.
    if (main_rejected) _keep_rejected_main();
    last_error_.clear();
    return true;
}

void SaveRepository::_keep_rejected_main() {
    // A one-step copy (a link where it can), so an older kept file is replaced whole.
    if (!files_->copy(path_, rejected_path())) {
        restore_notice_ = RESTORED_NOT_KEPT;
        return;
    }
    // As after a write: a failed folder sync only puts the kept name's durability in doubt.
    files_->sync_directory(directory_of(path_));
    restore_notice_ = RESTORED_KEPT + std::filesystem::path(rejected_path()).filename().string();
}

bool SaveRepository::_main_acceptable() const {
    std::string text;
    if (files_->read(path_, MAX_FILE_BYTES, text) != SaveReadStatus::ok) return false;
    if (known_main_ && known_main_->text == text) return known_main_->accepted;
    engine::Json previous;
    std::string why;
    return _decode(text, path_, previous, why) && _accepts(validator_, previous);
}

bool SaveRepository::write(const engine::Json& data, bool accepted, const engine::Json* previous) {
    last_error_.clear();
    const std::string directory = directory_of(path_);
    if (!directory.empty() && !files_->create_directories(directory)) return _fail(NO_DIRECTORY);

    std::string text;
    Fragments made;
    bool reads_back = false;
    const bool made_text = _envelope(data, previous, text, made, reads_back);
    // Reused texts were moved out; until this write succeeds, nothing is known of the last one.
    fragments_.clear();
    if (!made_text) return _fail(NO_TEMP);

    const std::string temp = temp_path();
    switch (files_->write_durably(temp, text)) {
        case SaveWriteStatus::ok: break;
        case SaveWriteStatus::open_failed: return _fail(NO_TEMP);
        case SaveWriteStatus::io_failed: return _fail(TEMP_UNVERIFIED);
    }
    // What the file system hands back must be, byte for byte, the text meant; that text came from
    // our own writer, so it reads back exactly when the record is one the reader takes.
    std::string back;
    if (files_->read(temp, MAX_FILE_BYTES, back) != SaveReadStatus::ok || back != text || !reads_back) {
        return _fail(TEMP_UNVERIFIED);
    }

    // Only a main file that is itself acceptable may become the backup.
    if (_main_acceptable() && !files_->copy(path_, backup_path())) return _fail(NO_BACKUP);

    if (!files_->rename(temp, path_)) return _fail(NO_COMMIT);
    known_main_ = KnownMain{std::move(text), accepted || _accepts(validator_, data)};
    fragments_ = std::move(made);
    // The rename is already visible; a failed folder sync only risks the new file's durability,
    // and the previous main file or the backup still loads if it is lost. Reporting failure here
    // would leave the live profile behind the file it just wrote.
    files_->sync_directory(directory);
    return true;
}

}  // namespace game
