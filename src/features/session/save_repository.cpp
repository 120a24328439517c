#include "features/session/save_repository.h"

#include <filesystem>
#include <limits>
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

// A record without a numeric revision ranks below every real one.
double revision_of(const engine::Json& record) {
    const auto it = record.find("revision");
    if (it == record.end() || !it->is_number()) return -std::numeric_limits<double>::infinity();
    return it->get<double>();
}

std::string directory_of(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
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
    try {
        const std::string payload = engine::JsonWriter::write(data);
        engine::Json envelope = engine::Json::object();
        envelope["payload"] = payload;
        envelope["sha256"] = engine::Sha256::hex(payload);
        out = engine::JsonWriter::write(envelope);
        return true;
    } catch (...) {
        // Serialising refuses text that is not UTF-8; such a record cannot be stored.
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

bool SaveRepository::_read(const std::string& file, std::string& text, engine::Json& out, std::string* why) const {
    std::string reason;
    switch (files_->read(file, MAX_FILE_BYTES, text)) {
        case SaveReadStatus::ok: break;
        case SaveReadStatus::missing: reason = "missing"; break;
        case SaveReadStatus::too_large: reason = "larger than the profile size limit"; break;
        case SaveReadStatus::failed: reason = "unreadable"; break;
    }
    if (reason.empty() && _decode(text, file, out, reason)) return true;
    if (why) *why = file + ": " + reason;
    out = engine::Json::object();
    return false;
}

bool SaveRepository::_reads_back(const engine::Json& data) {
    if (!data.is_object()) return false;
    // Depth-first without recursion: the record is the caller's, of any depth.
    std::vector<std::pair<const engine::Json*, int>> pending{{&data, 1}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (depth > MAX_DEPTH) return false;
        for (const engine::Json& child : *value) {
            if (child.is_structured()) pending.emplace_back(&child, depth + 1);
        }
    }
    return true;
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
    out = engine::Json::object();
    bool found = false;
    for (const std::string& file : {path_, backup_path()}) {
        std::string text;
        engine::Json record;
        const bool read = _read(file, text, record, nullptr);
        const bool accepted = read && _accepts(validator_, record);
        if (read && file == path_) known_main_ = KnownMain{std::move(text), accepted};
        if (!accepted) continue;
        if (!found || revision_of(record) > revision_of(out)) {
            out = std::move(record);
            found = true;
        }
    }
    if (!found) return _fail(BOTH_INVALID);
    last_error_.clear();
    return true;
}

bool SaveRepository::_main_acceptable() const {
    std::string text;
    if (files_->read(path_, MAX_FILE_BYTES, text) != SaveReadStatus::ok) return false;
    if (known_main_ && known_main_->text == text) return known_main_->accepted;
    engine::Json previous;
    std::string why;
    return _decode(text, path_, previous, why) && _accepts(validator_, previous);
}

bool SaveRepository::write(const engine::Json& data) {
    last_error_.clear();
    const std::string directory = directory_of(path_);
    if (!directory.empty() && !files_->create_directories(directory)) return _fail(NO_DIRECTORY);

    std::string text;
    if (!envelope_text(data, text)) return _fail(NO_TEMP);

    const std::string temp = temp_path();
    switch (files_->write_durably(temp, text)) {
        case SaveWriteStatus::ok: break;
        case SaveWriteStatus::open_failed: return _fail(NO_TEMP);
        case SaveWriteStatus::io_failed: return _fail(TEMP_UNVERIFIED);
    }
    // What the file system hands back must be, byte for byte, the text meant; that text came from
    // our own writer, so it reads back exactly when the record is one the reader takes.
    std::string back;
    if (files_->read(temp, MAX_FILE_BYTES, back) != SaveReadStatus::ok || back != text || !_reads_back(data)) {
        return _fail(TEMP_UNVERIFIED);
    }

    // Only a main file that is itself acceptable may become the backup.
    if (_main_acceptable() && !files_->copy(path_, backup_path())) return _fail(NO_BACKUP);

    if (!files_->rename(temp, path_)) return _fail(NO_COMMIT);
    known_main_ = KnownMain{std::move(text), _accepts(validator_, data)};
    // The rename is already visible; a failed folder sync only risks the new file's durability,
    // and the previous main file or the backup still loads if it is lost. Reporting failure here
    // would leave the live profile behind the file it just wrote.
    files_->sync_directory(directory);
    return true;
}

}  // namespace game
