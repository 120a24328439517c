#pragma once

#include <cstddef>
#include <functional>
#include <map>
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
// chosen; a main file that fails its check while the backup loads is kept aside (path +
// ".rejected") before anything can write over it. What a profile may contain is the judge
// function's business.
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
    std::string rejected_path() const { return path_ + ".rejected"; }
    const std::string& last_error() const { return last_error_; }
    const Judge& validator() const { return validator_; }
    void set_validator(Judge validator);

    // True when the main file or the backup exists; a temporary file alone does not count.
    bool exists() const;
    // Reads main file and backup, keeps `validate` as the validator of later writes, and gives the
    // acceptable one with the higher revision (the main file on a tie). False with the message
    // when neither is acceptable; both files are left untouched. When the backup is given because
    // the main file failed its check, that file is first kept at `rejected_path()` (replacing an
    // older one) and `restore_notice()` says so.
    bool load_best(Judge validate, engine::Json& out);
    // What the player should be told about the last `load_best`: empty, or that the game went back
    // to the backup and where the rejected main file was kept.
    const std::string& restore_notice() const { return restore_notice_; }
    // Persists one profile record; false with the message of the failed step. `accepted` says the
    // caller has already found `data` acceptable to the validator, so it is not judged again.
    // `previous` is the record of this store's last successful write, when the caller still holds
    // it unchanged: members of `data` equal to its members reuse the text made for them then
    // instead of being serialised again. The bytes written are those of `envelope_text` either way.
    bool write(const engine::Json& data, bool accepted = false, const engine::Json* previous = nullptr);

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
    // One member of a written record: the text `"key":value`, that text escaped as it stands
    // inside the envelope, and the value's nesting depth.
    struct Fragment {
        std::string text;
        std::string escaped;
        int depth = 0;
    };
    using Fragments = std::map<std::string, Fragment, std::less<>>;

    static bool _decode(const std::string& text, const std::string& source, engine::Json& out, std::string& why);
    // Levels of nesting: 0 for a scalar, 1 for a flat list or object; counted no further than one
    // past the reader's limit.
    static int _depth(const engine::Json& value);
    // The same bytes as `envelope_text`, serialising only the members that differ from
    // `previous`; the others take their text from `fragments_`. `made` receives the fragments of
    // `data`. `reads_back`: whether JsonReader takes the text our own writer made of `data` (an
    // object, nested no deeper than the limit).
    bool _envelope(const engine::Json& data, const engine::Json* previous, std::string& out, Fragments& made,
                   bool& reads_back);
    // `present`: the file is there and regular, whatever it holds.
    bool _read(const std::string& file, std::string& text, engine::Json& out, std::string* why,
               bool* present = nullptr) const;
    bool _main_acceptable() const;
    void _keep_rejected_main();
    bool _fail(std::string message);
    bool _accepts(const Judge& judge, const engine::Json& record) const;

    std::string path_;
    Judge validator_;
    std::shared_ptr<SaveFileSystem> files_;
    std::optional<KnownMain> known_main_;
    // The members of the record of the last successful write; empty when unknown.
    Fragments fragments_;
    std::string restore_notice_;
    std::string last_error_;
};

}  // namespace game
