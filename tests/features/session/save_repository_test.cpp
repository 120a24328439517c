/*
 * Tests how a profile is saved and loaded as an envelope, a JSON object with the record's text and
 * its SHA-256 digest. A write fills a .tmp file, reads it back, turns a valid main file into .bak
 * and renames .tmp over the main file. A load takes the acceptable file with the higher revision,
 * and sets a refused main file aside as .rejected when the backup loads. The fixture's tests use
 * an in-memory file system that can fail or lose power at a chosen step; the
 * SaveRepositoryPosixTest cases use real files and a killed process.
 */
#include "features/session/save_repository.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/json_writer.h"
#include "engine/core/seeded_stream.h"
#include "engine/core/sha256.h"
#include "features/session/memory_save_file_system.h"
#include "support/temp_dir.h"

namespace game {
namespace {

using engine::Json;

// With the in-memory system this is a name and no real path; .tmp, .bak and .rejected are appended
// to it.
const std::string PATH = "/home/player/.local/share/slime_raid/profile.json";

Json profile(int revision, int coins = 0) { return Json{{"revision", revision}, {"coins", coins}}; }

// Serves both as the validator for writes and as the judge for loads. contains() must come first,
// since reading a missing key of a const Json is undefined in the library.
bool has_revision(const Json& record) { return record.contains("revision") && record["revision"].is_number(); }

std::string envelope(const Json& record) {
    std::string text;
    EXPECT_TRUE(SaveRepository::envelope_text(record, text));
    return text;
}

// Takes the digest as given, so a test can pair a payload with a digest that does not fit.
std::string raw_envelope(const std::string& payload, const std::string& digest) {
    return Json{{"payload", payload}, {"sha256", digest}}.dump();
}

class SaveRepositoryTest : public ::testing::Test {
protected:
    // Each call makes a repository with no memory of earlier writes, as after a restart. It takes
    // the file system fs points to at that moment, so a test that replaces fs has to do so first.
    SaveRepository store() { return SaveRepository(PATH, has_revision, fs); }

    // Main file revision 2 (coins 20), backup revision 1, as two successful writes leave them.
    void two_saves() {
        SaveRepository repo = store();
        ASSERT_TRUE(repo.write(profile(1, 10)));
        ASSERT_TRUE(repo.write(profile(2, 20)));
    }

    Json load(bool expect_ok = true) {
        SaveRepository repo = store();
        Json out;
        EXPECT_EQ(repo.load_best(has_revision, out), expect_ok) << repo.last_error();
        return out;
    }

    std::shared_ptr<MemorySaveFileSystem> fs = std::make_shared<MemorySaveFileSystem>();
};

TEST_F(SaveRepositoryTest, WriteThenLoadGivesTheSameRecordAndKeepsThePreviousAsBackup) {
    SaveRepository repo = store();
    EXPECT_FALSE(repo.exists());
    // 9007199254740991 is 2^53 - 1, up to which a double holds each integer exactly; a number that
    // went through a rounded text would show here.
    const Json first{{"revision", 1}, {"coins", 9007199254740991LL}, {"name", "史莱姆"}, {"list", {1, 2.5}}};
    ASSERT_TRUE(repo.write(first));
    EXPECT_TRUE(repo.exists());
    EXPECT_EQ(repo.last_error(), "");
    const std::string first_bytes = *fs->contents(PATH);
    EXPECT_FALSE(fs->contents(repo.backup_path())) << "nothing to back up on the first write";

    ASSERT_TRUE(repo.write(profile(2)));
    EXPECT_EQ(fs->contents(repo.backup_path()), first_bytes);
    EXPECT_FALSE(fs->contents(repo.temp_path())) << "the temporary file became the main file";

    Json loaded;
    ASSERT_TRUE(repo.load_best(has_revision, loaded));
    EXPECT_EQ(loaded, profile(2));

    Json backup;
    ASSERT_TRUE(repo.read_record(repo.backup_path(), backup));
    EXPECT_EQ(backup, first);
    EXPECT_EQ(backup["coins"].get<double>(), 9007199254740991.0);
}

TEST_F(SaveRepositoryTest, ChoosesTheAcceptableFileWithTheHigherRevision) {
    struct Case {
        const char* name;
        std::optional<std::string> main;
        std::optional<std::string> backup;
        std::optional<int> expected_revision;
    };
    const Json seven = profile(7);
    const std::string payload = Json(seven).dump();
    const std::string digest = engine::Sha256::hex(payload);
    std::string changed_char = payload;
    // Turns revision 7 into 8. The payload is still valid JSON with a number as its revision, so
    // the digest is what refuses it.
    changed_char[changed_char.find('7')] = '8';
    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // The damaged main files are paired with a backup of revision 1. A load that gives 1 thus
    // shows that the main file was refused, as a revision of 7 or 9 would have won.
    const Case cases[] = {
        {"only a backup", std::nullopt, envelope(profile(3)), 3},
        {"equal revisions: main wins", envelope(profile(4, 1)), envelope(profile(4, 2)), 4},
        {"higher backup wins", envelope(profile(4)), envelope(profile(5)), 5},
        {"higher main wins", envelope(profile(6)), envelope(profile(5)), 6},
        {"changed payload character", raw_envelope(changed_char, digest), envelope(profile(1)), 1},
        {"digest in capitals", raw_envelope(payload, upper), envelope(profile(1)), 1},
        {"payload is a list", raw_envelope("[1,2]", engine::Sha256::hex("[1,2]")), envelope(profile(1)), 1},
        {"payload is a number", raw_envelope("12", engine::Sha256::hex("12")), envelope(profile(1)), 1},
        {"payload not text", Json{{"payload", seven}, {"sha256", digest}}.dump(), envelope(profile(1)), 1},
        {"no digest", Json{{"payload", payload}}.dump(), envelope(profile(1)), 1},
        {"envelope is a list", "[]", envelope(profile(1)), 1},
        {"not JSON", "{\"payload\":", envelope(profile(1)), 1},
        {"truncated", envelope(profile(9)).substr(0, 20), envelope(profile(1)), 1},
        {"NUL and garbage appended", envelope(profile(9)) + std::string("\0garbage", 8), envelope(profile(1)), 1},
        {"a second envelope appended", envelope(profile(9)) + envelope(profile(9)), envelope(profile(1)), 1},
        {"rejected by the judge", envelope(Json{{"coins", 1}}), envelope(profile(1)), 1},
        {"extra envelope keys ignored", Json{{"payload", payload}, {"sha256", digest}, {"note", 1}}.dump(),
         std::nullopt, 7},
        {"neither acceptable", "garbage", std::nullopt, std::nullopt},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs = std::make_shared<MemorySaveFileSystem>();
        if (c.main) fs->put(PATH, *c.main);
        if (c.backup) fs->put(PATH + ".bak", *c.backup);
        SaveRepository repo = store();
        Json out;
        const bool ok = repo.load_best(has_revision, out);
        EXPECT_EQ(ok, c.expected_revision.has_value()) << c.name;
        if (c.expected_revision) {
            EXPECT_EQ(out["revision"], *c.expected_revision) << c.name;
            EXPECT_EQ(repo.last_error(), "") << c.name;
            // The tie at revision 4 is the row that reaches this: coins are 1 in the main file and
            // 2 in the backup.
            if (c.main && c.backup && out["revision"] == 4) {
                EXPECT_EQ(out["coins"], 1) << "the main file";
            }
        } else {
            EXPECT_EQ(out, Json::object()) << c.name;
            EXPECT_EQ(repo.last_error(), "存档及备份均无效，已保留原文件，请恢复有效备份。") << c.name;
            // Neither file is touched.
            EXPECT_EQ(fs->contents(PATH), c.main) << c.name;
        }
    }
}

// The envelope keeps the form the loader has always read: what the JSON writer makes of
// {"payload": the record's text, "sha256": its digest}. Every write stores exactly those bytes,
// whichever members it took from the previous write's text.
TEST_F(SaveRepositoryTest, EveryWriteStoresTheEnvelopeTheWriterWouldMake) {
    const auto classic = [](const Json& record) {
        const std::string payload = engine::JsonWriter::write(record);
        return engine::JsonWriter::write(Json{{"payload", payload}, {"sha256", engine::Sha256::hex(payload)}});
    };
    const Json stash = Json::array({{{"item_id", "item_herb"}, {"count", 10}}, {{"item_id", "item_ore"}, {"count", 3}}});
    const Json base = {{"revision", 1}, {"coins", 5}, {"stash", stash}, {"settings", {{"volume", 1.0}}}};
    const auto with = [&](const char* key, Json value) {
        Json record = base;
        record[key] = std::move(value);
        return record;
    };
    Json without_settings = base;
    without_settings.erase("settings");
    // Each row is written after the one before it, handing that one over as the previous record.
    const Json rows[] = {
        base,
        with("coins", 6),
        with("coins", 6.0),
        with("coins", 6.5),
        with("big", 9007199254740993LL),
        // The library's comparison takes these two as equal; their texts differ.
        with("big", 9007199254740992.0),
        with("stash", Json::array({{{"item_id", "item_herb"}, {"count", 9}}})),
        with("name", std::string("史莱姆 \"quoted\" back\\slash tab\t nul") + std::string(1, '\0') + "\x01\x1f\x7f"),
        with("bad utf8", std::string("a\xff\xfe" "b\xc3")),
        with(std::string("key \"\n\x02 键").c_str(), 1),
        without_settings,
        with("deep", {{"a", {{"b", {{"c", Json::array({1, 2.5, nullptr, true, "x"})}}}}}}),
        Json{{"revision", 9}},
        Json::object(),
        base,
    };
    SaveRepository repo = store();
    // Null for the first row, so there is no earlier record to take member texts from. After that
    // it points into rows, which outlives the loop.
    const Json* previous = nullptr;
    for (const Json& record : rows) {
        // dump() throws on invalid UTF-8 unless told to replace it, and the "bad utf8" row has
        // such bytes.
        SCOPED_TRACE(record.dump(-1, ' ', false, Json::error_handler_t::replace));
        ASSERT_TRUE(repo.write(record, false, previous)) << repo.last_error();
        EXPECT_EQ(*fs->contents(PATH), envelope(record));
        EXPECT_EQ(*fs->contents(PATH), classic(record));
        previous = &record;
    }
    Json loaded;
    ASSERT_TRUE(repo.read_record(PATH, loaded));
    EXPECT_EQ(loaded, base);
}

// After a failed write the caller still holds the record of the last successful one, so texts
// made for the failed record must not be taken for it.
TEST_F(SaveRepositoryTest, AFailedWriteLeavesNoTextForTheNextWriteToReuse) {
    const Json first = {{"revision", 1}, {"coins", 10}, {"gems", 1}};
    const Json failed = {{"revision", 2}, {"coins", 20}, {"gems", 1}};
    // Shares coins 10 with first but not with failed. If the texts of the failed write were kept,
    // comparing next with first would find coins unchanged and store the stale 20.
    const Json next = {{"revision", 2}, {"coins", 10}, {"gems", 2}};
    for (const SaveFsStep step : {SaveFsStep::write, SaveFsStep::read, SaveFsStep::copy, SaveFsStep::rename}) {
        fs = std::make_shared<MemorySaveFileSystem>();
        SaveRepository repo = store();
        ASSERT_TRUE(repo.write(profile(0)));
        ASSERT_TRUE(repo.write(first, false, nullptr));
        // The failure strikes once: the next write succeeds without clearing anything.
        fs->fail_step(step);
        EXPECT_FALSE(repo.write(failed, false, &first)) << static_cast<int>(step);
        ASSERT_TRUE(repo.write(next, false, &first)) << static_cast<int>(step);
        EXPECT_EQ(*fs->contents(PATH), envelope(next)) << static_cast<int>(step);
    }
}

// A main file that fails its check may hold newer progress than the backup the game goes back
// to, so it is kept aside once, before anything writes over it, and the player is told.
TEST_F(SaveRepositoryTest, ARejectedMainFileIsKeptAsideWhenTheBackupLoads) {
    const std::string KEPT = "主存档校验失败，已改用备份；原文件已另存为 profile.json.rejected";
    const std::string NOT_KEPT = "主存档校验失败，已改用备份；原文件未能另存";
    std::string flipped = envelope(profile(5, 50));
    // Makes coins 60 out of 50 under the digest of 50. The payload comes before the digest in the
    // text, so find() hits the coins.
    flipped[flipped.find("50")] = '6';
    struct Case {
        const char* name;
        std::optional<std::string> main;
        std::optional<std::string> backup;
        std::optional<std::string> older_kept;
        bool copy_fails;
        std::optional<int> loaded_revision;
        std::string notice;
        bool kept;  // the kept file holds the main file's bytes
    };
    // Backup revision 4 loads both when the main file is refused and when it is valid but older at
    // 3; of these two, the refusal alone gives a notice. When neither file loads, nothing is set
    // aside and there is no notice.
    const Case cases[] = {
        {"one changed byte", flipped, envelope(profile(4)), std::nullopt, false, 4, KEPT, true},
        {"refused by the judge", envelope(Json{{"coins", 1}}), envelope(profile(4)), std::nullopt, false, 4, KEPT, true},
        {"truncated", envelope(profile(5)).substr(0, 25), envelope(profile(4)), std::nullopt, false, 4, KEPT, true},
        {"larger than the limit", std::string(SaveRepository::MAX_FILE_BYTES + 1, ' '), envelope(profile(4)),
         std::nullopt, false, 4, KEPT, true},
        {"an older kept file is replaced", flipped, envelope(profile(4)), "older", false, 4, KEPT, true},
        {"keeping it fails", flipped, envelope(profile(4)), std::nullopt, true, 4, NOT_KEPT, false},
        {"no main file", std::nullopt, envelope(profile(4)), std::nullopt, false, 4, "", false},
        {"a valid main file", envelope(profile(5)), envelope(profile(4)), std::nullopt, false, 5, "", false},
        {"a valid main file older than the backup", envelope(profile(3)), envelope(profile(4)), std::nullopt, false, 4,
         "", false},
        {"neither file acceptable", flipped, "garbage", std::nullopt, false, std::nullopt, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs = std::make_shared<MemorySaveFileSystem>();
        if (c.main) fs->put(PATH, *c.main);
        if (c.backup) fs->put(PATH + ".bak", *c.backup);
        if (c.older_kept) fs->put(PATH + ".rejected", *c.older_kept);
        // The copy is how the main file is set aside, so this failure costs the kept file and not
        // the load.
        if (c.copy_fails) fs->fail_step(SaveFsStep::copy);
        SaveRepository repo = store();
        Json out;
        EXPECT_EQ(repo.load_best(has_revision, out), c.loaded_revision.has_value());
        if (c.loaded_revision) {
            EXPECT_EQ(out["revision"], *c.loaded_revision);
        }
        EXPECT_EQ(repo.restore_notice(), c.notice);
        EXPECT_EQ(fs->contents(PATH), c.main) << "loading changes no main file";
        EXPECT_EQ(fs->contents(PATH + ".rejected"), c.kept ? c.main : c.older_kept);
        if (!c.loaded_revision) continue;

        // The next write replaces the main file and leaves the kept file and the backup alone.
        fs->clear_failures();
        const auto backup_before = fs->contents(PATH + ".bak");
        ASSERT_TRUE(repo.write(profile(*c.loaded_revision + 1))) << repo.last_error();
        EXPECT_EQ(fs->contents(PATH + ".rejected"), c.kept ? c.main : c.older_kept);
        // A notice means the main file was refused, and a refused file must not displace the good
        // backup. Without a notice a valid main file does become the backup, so the check would
        // not hold.
        if (!c.notice.empty()) {
            EXPECT_EQ(fs->contents(PATH + ".bak"), backup_before);
        }
        EXPECT_EQ(load()["revision"], *c.loaded_revision + 1);
    }
}

TEST_F(SaveRepositoryTest, OnlyATemporaryFileDoesNotCountAndIsReplacedByTheFirstWrite) {
    // Whole and with a high revision, yet it was never renamed, so exists() says no and the first
    // write replaces it.
    fs->put(PATH + ".tmp", envelope(profile(8)));
    SaveRepository repo = store();
    EXPECT_FALSE(repo.exists());
    ASSERT_TRUE(repo.write(profile(1)));
    EXPECT_FALSE(fs->contents(PATH + ".tmp"));
    EXPECT_EQ(load()["revision"], 1);
}

TEST_F(SaveRepositoryTest, ADamagedMainFileIsNeverCopiedOverTheBackup) {
    two_saves();
    const std::string backup_before = *fs->contents(PATH + ".bak");
    // The payload is whole but the digest is not its own, so the load falls back to revision 1.
    fs->put(PATH, raw_envelope(profile(2).dump(), std::string(64, '0')));
    EXPECT_EQ(load()["revision"], 1);

    // This repository has not written the main file itself, so it must check the file before
    // making it the backup.
    SaveRepository repo = store();
    ASSERT_TRUE(repo.write(profile(2, 5)));
    EXPECT_EQ(fs->contents(PATH + ".bak"), backup_before);
    EXPECT_EQ(load(), profile(2, 5));

    // The store that wrote the main file notices when it is changed behind its back.
    const std::string backup_now = *fs->contents(PATH + ".bak");
    // repo remembers a good write, but the file on disk is now cut to 30 characters. Relying on
    // the memory would put the fragment over the backup.
    fs->put(PATH, envelope(profile(3)).substr(0, 30));
    ASSERT_TRUE(repo.write(profile(4)));
    EXPECT_EQ(fs->contents(PATH + ".bak"), backup_now);
}

TEST_F(SaveRepositoryTest, AMainFileTheValidatorRejectsDoesNotBecomeTheBackup) {
    two_saves();
    const std::string backup_before = *fs->contents(PATH + ".bak");
    const auto not_twenty = [](const Json& r) { return r.value("coins", 0) != 20; };
    SaveRepository repo(PATH, not_twenty, fs);
    ASSERT_TRUE(repo.write(profile(3)));
    EXPECT_EQ(fs->contents(PATH + ".bak"), backup_before);

    // The store judges its own last write by the validator of the next one.
    SaveRepository same(PATH, has_revision, fs);
    // Accepted under has_revision when written; the rule changes before the next write, which is
    // when the file is judged for the backup.
    ASSERT_TRUE(same.write(profile(4, 20)));
    const std::string backup_after = *fs->contents(PATH + ".bak");
    same.set_validator(not_twenty);
    ASSERT_TRUE(same.write(profile(5)));
    EXPECT_EQ(fs->contents(PATH + ".bak"), backup_after) << "coins 20 is rejected now";
    Json loaded;
    ASSERT_TRUE(same.load_best(has_revision, loaded));
    // Revision 5 has coins 0 and passes the new rule, so this write may turn it into the backup.
    ASSERT_TRUE(same.write(profile(6)));
    Json backup;
    ASSERT_TRUE(same.read_record(PATH + ".bak", backup));
    EXPECT_EQ(backup, profile(5));
}

// A record the reader would refuse on the way back is never committed, though the bytes on disk
// are exactly the ones written.
TEST_F(SaveRepositoryTest, ARecordThatCannotReadBackIsRefusedBeforeTheCommit) {
    // The record itself is level 1, so levels = 3 gives two nested "inner" objects. at follows the
    // newest object, and its parents are not changed again, which keeps the pointer valid.
    const auto nested = [](int levels) {
        Json record = profile(3);
        Json* at = &record;
        for (int i = 1; i < levels; ++i) at = &((*at)["inner"] = Json::object());
        return record;
    };
    struct Case {
        const char* what;
        Json record;
        bool ok;
    };
    const Case cases[] = {
        {"a list", Json::array({1, 2}), false},
        {"a number", Json(7), false},
        {"nested to the limit", nested(SaveRepository::MAX_DEPTH), true},
        {"nested one level deeper", nested(SaveRepository::MAX_DEPTH + 1), false},
    };
    for (const Case& c : cases) {
        fs = std::make_shared<MemorySaveFileSystem>();
        two_saves();
        const std::string main_before = *fs->contents(PATH);
        SaveRepository repo = store();
        EXPECT_EQ(repo.write(c.record), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(load(), c.record) << c.what;
        } else {
            // The check reads the temporary file back before the rename, so the refused record is
            // left in .tmp and the main file keeps its bytes.
            EXPECT_EQ(repo.last_error(), "存档临时文件校验失败") << c.what;
            EXPECT_EQ(fs->contents(PATH), main_before) << c.what;
            EXPECT_TRUE(fs->contents(PATH + ".tmp")) << c.what;
        }
    }
}

TEST_F(SaveRepositoryTest, EachFailingStepLeavesTheFilesAndReportsItsMessage) {
    struct Case {
        SaveFsStep step;
        // Which use of the step fails, counted within the write: the first read checks the
        // temporary file, the second reads the previous main file for the backup.
        int occurrence;
        const char* message;  // nullptr: the write still succeeds
        int loaded_revision;
        int backup_revision;
        bool temp_left;
    };
    // Each row starts from main 2 and backup 1. Failures up to the backup step leave 2 and 1; a
    // failed rename comes after it, so both files hold revision 2; a finished write gives 3 and 2,
    // or 3 and 1 when the old main file could not be read.
    const Case cases[] = {
        {SaveFsStep::create_directories, 1, "无法创建存档目录", 2, 1, false},
        {SaveFsStep::open, 1, "无法写入存档临时文件", 2, 1, false},
        {SaveFsStep::write, 1, "存档临时文件校验失败", 2, 1, true},
        {SaveFsStep::sync, 1, "存档临时文件校验失败", 2, 1, true},
        {SaveFsStep::read, 1, "存档临时文件校验失败", 2, 1, true},
        // The backup is replaced in one step or not at all.
        {SaveFsStep::copy, 1, "无法保存上一代存档", 2, 1, true},
        {SaveFsStep::rename, 1, "无法提交存档，请重试", 2, 2, true},
        // An unreadable previous main file is simply not backed up.
        {SaveFsStep::read, 2, nullptr, 3, 1, false},
        // The rename is visible; only its durability is in doubt, and the old files still load.
        {SaveFsStep::sync_directory, 1, nullptr, 3, 2, false},
    };
    for (const Case& c : cases) {
        fs = std::make_shared<MemorySaveFileSystem>();
        two_saves();
        const std::string main_before = *fs->contents(PATH);
        fs->fail_step(c.step, c.occurrence);
        SaveRepository repo = store();
        const bool ok = repo.write(profile(3, 30));
        const std::string label = std::string("step ") + std::to_string(static_cast<int>(c.step)) + "/" +
                                  std::to_string(c.occurrence);
        if (c.message) {
            EXPECT_FALSE(ok) << label;
            EXPECT_EQ(repo.last_error(), c.message) << label;
            EXPECT_EQ(fs->contents(PATH), main_before) << label;
        } else {
            EXPECT_TRUE(ok) << label;
            EXPECT_EQ(repo.last_error(), "") << label;
        }
        EXPECT_EQ(fs->contents(PATH + ".tmp").has_value(), c.temp_left) << label;
        EXPECT_EQ(load()["revision"], c.loaded_revision) << label;
        Json backup;
        if (c.backup_revision >= 0) {
            ASSERT_TRUE(repo.read_record(PATH + ".bak", backup)) << label;
            EXPECT_EQ(backup["revision"], c.backup_revision) << label;
        }
        // The next write after any failure goes through.
        fs->clear_failures();
        EXPECT_TRUE(repo.write(profile(4))) << label;
        EXPECT_EQ(load()["revision"], 4) << label;
    }
}

TEST_F(SaveRepositoryTest, APowerLossAtAnyStepLeavesALoadableProfile) {
    // Count the steps of one complete write, then cut the power after each of them in turn.
    two_saves();
    const int before = fs->step_count();
    // Counted on a third write, so the steps include reading the old main file and replacing the
    // backup.
    ASSERT_TRUE(store().write(profile(3)));
    const int steps = fs->step_count() - before;
    // Guards the loop below: a count near zero would let it pass having cut almost nothing.
    ASSERT_GE(steps, 7);

    // From 0, where nothing of the write happens, up to and including steps, where all of it does.
    for (int cut = 0; cut <= steps; ++cut) {
        fs = std::make_shared<MemorySaveFileSystem>();
        two_saves();
        fs->crash_after(cut);
        store().write(profile(3));  // the process is gone from the cut on; nobody sees the result
        fs->power_loss();
        fs->clear_failures();
        const Json loaded = load();
        ASSERT_TRUE(loaded.contains("revision")) << "cut after step " << cut;
        // The last completed write or the interrupted one, never anything older or torn.
        const int revision = loaded["revision"].get<int>();
        // Revision 1 sits in the backup at the start; loading it would mean that the finished
        // write of 2 was lost.
        EXPECT_TRUE(revision == 2 || revision == 3) << "cut after step " << cut << ": revision " << revision;
        EXPECT_TRUE(store().write(profile(4))) << "cut after step " << cut;
        EXPECT_EQ(load()["revision"], 4) << "cut after step " << cut;
    }
}

TEST_F(SaveRepositoryTest, OversizedOrDeeplyNestedFilesAreRefusedNotFollowed) {
    // Blanks are valid JSON padding, so only the size cap can refuse this one.
    const std::string huge = envelope(profile(5)) + std::string(SaveRepository::MAX_FILE_BYTES, ' ');
    // Its digest fits, so the text gets as far as the payload's parser. A parser that calls itself
    // per level could run out of stack at 100000 levels.
    std::string deep_payload = std::string(100000, '[') + std::string(100000, ']');
    const std::string deep = raw_envelope(deep_payload, engine::Sha256::hex(deep_payload));
    const std::string deep_envelope = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string* bad : {&huge, &deep, &deep_envelope}) {
        fs = std::make_shared<MemorySaveFileSystem>();
        fs->put(PATH, *bad);
        fs->put(PATH + ".bak", envelope(profile(1)));
        SaveRepository repo = store();
        Json record;
        std::string why;
        EXPECT_FALSE(repo.read_record(PATH, record, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(load()["revision"], 1);
    }
}

TEST(SaveRepositoryPosixTest, WritesIntoMissingFoldersAndKeepsTheBackupBytes) {
    // An array and not a pointer to a literal, as mkdtemp() writes the chosen name over the X
    // characters.
    char pattern[] = "/tmp/save_repository_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path root = pattern;
    const std::string path = (root / "nested" / "deeper" / "profile.json").string();
    {
        SaveRepository repo(path, has_revision);
        ASSERT_TRUE(repo.write(profile(1))) << repo.last_error();
        std::ifstream first_file(path, std::ios::binary);
        std::stringstream first;
        first << first_file.rdbuf();
        ASSERT_TRUE(repo.write(profile(2))) << repo.last_error();
        std::ifstream backup_file(path + ".bak", std::ios::binary);
        std::stringstream backup;
        backup << backup_file.rdbuf();
        EXPECT_EQ(backup.str(), first.str());
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

        SaveRepository reader(path);
        Json loaded;
        ASSERT_TRUE(reader.load_best(has_revision, loaded));
        EXPECT_EQ(loaded, profile(2));

        // The backup is the previous main file itself, taken over in one step; no side file stays.
        struct stat main_before {};
        // The inode number names the file itself whatever its path. Equal numbers before and after
        // prove that the backup is the old main file and not a copy of its bytes.
        ASSERT_EQ(::stat(path.c_str(), &main_before), 0);
        ASSERT_TRUE(repo.write(profile(3))) << repo.last_error();
        struct stat backup_after {};
        ASSERT_EQ(::stat((path + ".bak").c_str(), &backup_after), 0);
        EXPECT_EQ(backup_after.st_ino, main_before.st_ino);
        EXPECT_FALSE(std::filesystem::exists(path + ".bak.tmp"));
    }
    {
        // A file where the folder should be.
        std::ofstream(root / "blocked") << "x";
        SaveRepository repo((root / "blocked" / "profile.json").string());
        EXPECT_FALSE(repo.write(profile(1)));
        EXPECT_EQ(repo.last_error(), "无法创建存档目录");
    }
    std::filesystem::remove_all(root);
}

// What is not a regular file is never read as a profile: a pipe would block start-up and a
// device would never end. The backup is loaded instead.
TEST(SaveRepositoryPosixTest, AMainFileThatIsNotARegularFileIsUnreadable) {
    fixture::TempDir dir;
    const std::string path = (dir / "profile.json").string();
    ASSERT_TRUE(fixture::TempDir::write_file(path + ".bak", envelope(profile(4))));
    for (const char* kind : {"pipe", "device"}) {
        std::filesystem::remove(path);
        if (std::string(kind) == "pipe") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink("/dev/zero", path);
        }
        SaveRepository repo(path);
        Json record;
        std::string why;
        EXPECT_FALSE(repo.read_record(path, record, &why)) << kind;
        EXPECT_EQ(why, path + ": unreadable") << kind;
        ASSERT_TRUE(repo.load_best(has_revision, record)) << kind;
        EXPECT_EQ(record["revision"], 4) << kind;
    }
}

// A process killed at any instant of its commits leaves every profile file whole: the main file
// and the backup both read back, and the newest profile found is the last one committed or the
// one under way.
TEST(SaveRepositoryPosixTest, KillingACommittingProcessAnywhereLeavesWholeProfiles) {
    constexpr int ROUNDS = 200;
    fixture::TempDir dir;
    const std::string path = (dir / "profile.json").string();
    // Two commits first, so a main file and a backup are there before any kill.
    SaveRepository first(path);
    ASSERT_TRUE(first.write(profile(1, 10)));
    ASSERT_TRUE(first.write(profile(2, 20)));
    // A fixed seed repeats the delays from run to run; where the kill lands in the child still
    // depends on scheduling.
    engine::SeededStream delays(20240101);
    // The highest revision known to be committed, 2 from the writes above. Raised by the child's
    // reports and, after each round, by what is found on disk.
    int committed = 2;
    for (int round = 0; round < ROUNDS; ++round) {
        // Carries each finished revision from the child to the parent; numbers already in the pipe
        // can still be read after the child is killed.
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child ends through the kill or through _exit(), which skips the exit handlers and
        // destructors copied from the parent, such as that of dir. The codes 2, 3 and 4 tell in
        // the status which call failed.
        if (child == 0) {
            ::close(done[0]);
            SaveRepository repo(path);
            Json loaded;
            if (!repo.load_best(has_revision, loaded)) ::_exit(2);
            for (int revision = loaded["revision"].get<int>() + 1;; ++revision) {
                if (!repo.write(profile(revision, revision * 10))) ::_exit(3);
                // Reported after write() returns, so the parent does not hear of a revision before
                // it is committed. A kill between the two leaves the disk one ahead of the report.
                if (::write(done[1], &revision, sizeof revision) != sizeof revision) ::_exit(4);
            }
        }
        ::close(done[1]);
        ::usleep(static_cast<useconds_t>(delays.range_int(0, 30000)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so it cannot change the files while they are checked.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer stopped by itself, status " << status;
        // The reads end at end of file, which needs both write ends closed: the parent's by
        // close() and the child's by its death. With no report at all, committed keeps its value.
        int revision = 0;
        while (::read(done[0], &revision, sizeof revision) == sizeof revision) committed = revision;
        ::close(done[0]);

        SaveRepository repo(path);
        // Stricter than the load, which would be content with one good file.
        for (const std::string& file : {path, repo.backup_path()}) {
            Json record;
            std::string why;
            EXPECT_TRUE(repo.read_record(file, record, &why)) << "round " << round << ": " << why;
        }
        Json loaded;
        ASSERT_TRUE(repo.load_best(has_revision, loaded)) << "round " << round;
        const int found = loaded["revision"].get<int>();
        // With 7 reported last, the disk may hold 7, or 8 if the kill came after the commit of 8
        // and before its report.
        ASSERT_TRUE(found == committed || found == committed + 1)
            << "round " << round << ": found " << found << ", last committed " << committed;
        // Coins are ten times the revision in all writes of this test, the two before the loop
        // included, so a mix of two records would not match.
        EXPECT_EQ(loaded, profile(found, found * 10));
        // The next child goes on from here. Keeping 7 when 8 was found would let a next unreported
        // commit of 9 look like a jump of two.
        committed = found;
    }
}

}  // namespace
}  // namespace game
