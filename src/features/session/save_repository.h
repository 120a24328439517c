#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/json_reader.h"
#include "features/session/save_file_system.h"

namespace game {

// Keeps the profile on disk so that no failure during a write loses both the current and the
// previous good profile. Each file holds an envelope {"payload": profile JSON text, "sha256": its
// digest}. A write goes to the temporary file (path + ".tmp"), is synced, read back and compared
// with the bytes meant; the previous main file, when acceptable, becomes the backup (path +
// ".bak") in one step, so neither file is ever half written; then the temporary file is renamed
// over the main file and the folder synced. At start-up the better of main file and backup is
// chosen. What a profile may contain is the judge function's business.
class SaveRepository {
public:
    using Judge = std::function<bool(const engine::Json&)>;

    // Far beyond any real profile; a larger file is refused unread.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{16} << 20;
    // Real profiles nest a handful of levels; deeper text is refused while parsing.
    static constexpr int MAX_DEPTH = 64;

    // `files` defaults to the real file system.
    explicit SaveRepository(std::string path, Judge validator = {}, std::shared_ptr<SaveFileSystem> files = {});

    const std::string& path() const { return path_; }
    std::string temp_path() const { return path_ + ".tmp"; }
    std::string backup_path() const { return path_ + ".bak"; }
    const std::string& last_error() const { return last_error_; }
    const Judge& validator() const { return validator_; }
    void set_validator(Judge validator);

    // True when the main file or the backup exists; a temporary file alone does not count.
    bool exists() const;
    // Reads main file and backup, keeps `validate` as the validator of later writes, and gives the
    // acceptable one with the higher revision (the main file on a tie). False with the message
    // when neither is acceptable; both files are left untouched.
    bool load_best(Judge validate, engine::Json& out);
    // Persists one profile record; false with the message of the failed step.
    bool write(const engine::Json& data);

    // Reads one file through the envelope checks; false (and `why`, when given) when any fails.
    bool read_record(const std::string& file, engine::Json& out, std::string* why = nullptr) const;
    // The exact bytes a write stores for `data`; false when the record cannot be serialized.
    static bool envelope_text(const engine::Json& data, std::string& out);

private:
    // The main file as this store last wrote or read it, and whether the validator took it; a
    // main file still holding these bytes needs no second decode to be judged.
    struct KnownMain {
        std::string text;
        bool accepted = false;
    };

    static bool _decode(const std::string& text, const std::string& source, engine::Json& out, std::string& why);
    // What JsonReader could refuse in a text our own writer made of `data`: a record that is not an
    // object, or one nested deeper than the limit.
    static bool _reads_back(const engine::Json& data);
    bool _read(const std::string& file, std::string& text, engine::Json& out, std::string* why) const;
    bool _main_acceptable() const;
    bool _fail(std::string message);
    bool _accepts(const Judge& judge, const engine::Json& record) const;

    std::string path_;
    Judge validator_;
    std::shared_ptr<SaveFileSystem> files_;
    std::optional<KnownMain> known_main_;
    std::string last_error_;
};

}  // namespace game
