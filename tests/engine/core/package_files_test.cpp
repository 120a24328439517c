/*
 * Runs PackageFiles against real files in a temporary folder: path rules, reads relative to a
 * package root, reads and writes at a free path, folder listing and the choice of default folders.
 * TempFolder supplies the files and ScopedEnv the environment, and both undo their work when their
 * scope ends. Failure cases check the return value together with the message, and several preset
 * the output to show that a failed call leaves it alone.
 */
#include "engine/core/package_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random_bytes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    // The random suffix keeps runs that overlap from sharing a folder.
    TempFolder() : path_(fs::temp_directory_path() / ("slime_core_test_" + RandomBytes::hex(8))) {
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code reports a failed removal instead of throwing, and an
        // exception leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    void write(const fs::path& relative, const std::string& bytes) const {
        // An ofstream does not create missing folders, so the parents come first.
        fs::create_directories((path_ / relative).parent_path());
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before the test reads it. Binary mode keeps them as given.
        std::ofstream(path_ / relative, std::ios::binary) << bytes;
    }

private:
    fs::path path_;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable for the scope, which is not the same as setting it to an
    // empty text.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may no longer hold the old text
        // once setenv or unsetenv has run.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value == nullptr) {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    }
    ~ScopedEnv() {
        // No saved value means the variable did not exist before, so it is removed again and not
        // left behind empty.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Kept as a pointer and used again by the destructor, so the text must outlive this object;
    // the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PackageFilesTest, ValidPaths) {
    struct Case {
        std::string path;
        bool valid;
    };
    // Dots are judged by whole segment: "..a" and "b.." are ordinary names, while "." and ".." are
    // refused wherever they stand. Empty segments, a colon, a backslash and a NUL byte are refused
    // too. The NUL case gives its length, since a plain literal would end at "a".
    const Case cases[] = {
        {"a/b.png", true},   {"data/generated/manifest.json", true},
        {"a", true},         {"..a/b..", true},
        {".hidden/x", true}, {"", false},
        {"/a", false},       {"../a", false},
        {"a/../b", false},   {"a/..", false},
        {"a/./b", false},    {"./a", false},
        {".", false},        {"a//b", false},
        {"a/", false},       {"c:x", false},
        {"a\\b", false},     {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackageFiles::is_valid_path(c.path), c.valid) << "path: " << c.path;
    }
}

TEST(PackageFilesTest, ReadsFromAPackageCopy) {
    TempFolder package;
    package.write("data/generated/manifest.json", "{\"tables\": []}\n");
    package.write("assets/raw.bin", std::string("\0\xff\r\n", 4));
    PackageFiles files(package.path());
    EXPECT_EQ(files.root(), package.path());
    EXPECT_EQ(files.resolve("assets/raw.bin"), package.path() / "assets" / "raw.bin");

    std::string text;
    ASSERT_TRUE(files.read("data/generated/manifest.json", text)) << files.last_error();
    EXPECT_EQ(text, "{\"tables\": []}\n");
    ASSERT_TRUE(files.read("assets/raw.bin", text));
    EXPECT_EQ(text, std::string("\0\xff\r\n", 4));  // binary, no newline translation
    EXPECT_TRUE(files.exists("assets/raw.bin"));
    // A folder counts as existing, though read refuses one.
    EXPECT_TRUE(files.exists("assets"));
    EXPECT_FALSE(files.exists("assets/none.png"));
    // Without the ".." this names a file that is there; the path rule refuses it before the disk
    // matters.
    EXPECT_FALSE(files.exists("assets/../assets/raw.bin"));
}

TEST(PackageFilesTest, FailuresLeaveOutputAndExplain) {
    TempFolder package;
    package.write("data/dir/x.txt", "x");
    PackageFiles files(package.path());
    std::string out = "kept";

    EXPECT_FALSE(files.read("data/missing.json", out));
    EXPECT_EQ(files.last_error(), "Cannot read " + (package.path() / "data/missing.json").string());
    EXPECT_FALSE(files.read("data/dir", out));  // a folder opens but cannot be read
    EXPECT_EQ(files.last_error(), "Cannot read " + (package.path() / "data/dir").string());
    // A path that breaks the rules has a message of its own, which quotes the path as given and
    // not the resolved one.
    EXPECT_FALSE(files.read("../outside.txt", out));
    EXPECT_EQ(files.last_error(), "Invalid package path \"../outside.txt\"");
    EXPECT_EQ(out, "kept");

    ASSERT_TRUE(files.read("data/dir/x.txt", out));
    // A successful read clears the message of the failure before it.
    EXPECT_TRUE(files.last_error().empty());
}

TEST(PackageFilesTest, ReadFileAtAnyPath) {
    TempFolder folder;
    folder.write("empty.txt", "");
    std::string out = "kept";
    std::string error;
    ASSERT_TRUE(PackageFiles::read_file(folder.path() / "empty.txt", out, error));
    // An empty file is a success that replaces the old content, so the return value, not an empty
    // output, tells a failure.
    EXPECT_EQ(out, "");
    out = "kept";
    EXPECT_FALSE(PackageFiles::read_file(folder.path() / "nope", out, error));
    EXPECT_EQ(error, "Cannot read " + (folder.path() / "nope").string());
    EXPECT_EQ(out, "kept");
}

// Only regular files are read, and only up to the cap: a pipe would block, a device never ends.
TEST(PackageFilesTest, ReadFileRefusesWhatIsNotARegularFileOrTooLong) {
    TempFolder folder;
    folder.write("four.txt", "abcd");
    ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
    // The check has to judge the target of a link and not the link itself: this one leads to a
    // device and is refused, while link.txt leads to a regular file and is read.
    fs::create_symlink("/dev/zero", folder.path() / "zero.json");
    fs::create_symlink(folder.path() / "four.txt", folder.path() / "link.txt");
    std::string out;
    std::string error;
    for (const char* name : {"pipe", "zero.json"}) {
        out = "kept";
        EXPECT_FALSE(PackageFiles::read_file(folder.path() / name, out, error)) << name;
        EXPECT_EQ(error, "Cannot read " + (folder.path() / name).string());
        EXPECT_EQ(out, "kept");
    }
    // The cap is inclusive: four bytes are refused at 3 and accepted at 4.
    EXPECT_FALSE(PackageFiles::read_file(folder.path() / "four.txt", out, error, 3));
    ASSERT_TRUE(PackageFiles::read_file(folder.path() / "four.txt", out, error, 4));
    EXPECT_EQ(out, "abcd");
    // A link to a regular file is read through.
    ASSERT_TRUE(PackageFiles::read_file(folder.path() / "link.txt", out, error));
    EXPECT_EQ(out, "abcd");
}

// The tools write their outputs through write_file: folders are made, bytes kept exactly, and a
// path that cannot be a file fails with its message.
TEST(PackageFilesTest, WriteFileMakesFoldersAndReportsFailure) {
    TempFolder folder;
    const fs::path nested = folder.path() / "a/b/out.bin";
    const std::string bytes("x\0y\n", 4);
    std::string error;
    ASSERT_TRUE(PackageFiles::write_file(nested, bytes, error)) << error;
    std::string back;
    ASSERT_TRUE(PackageFiles::read_file(nested, back, error));
    EXPECT_EQ(back, bytes);
    // Its parent is the regular file just written, so no folder can be made there.
    const fs::path under_a_file = nested / "child";
    EXPECT_FALSE(PackageFiles::write_file(under_a_file, bytes, error));
    EXPECT_EQ(error, "Cannot write " + under_a_file.string());
}

// Recipe folders: only the folder's own files of the kind, in name order.
TEST(PackageFilesTest, ListFilesSortsOneKindOfOneFolder) {
    TempFolder folder;
    // Made out of name order, so the sorted result is not an accident of creation. The others must
    // drop out: c.txt and e.json.bak by their last extension, sub/d.json because subfolders are
    // not entered.
    for (const char* name : {"b.json", "a.json", "c.txt", "sub/d.json", "e.json.bak"}) folder.write(name, "{}");
    fs::create_directories(folder.path() / "f.json");  // a folder, not a file
    std::vector<fs::path> files;
    std::string error;
    ASSERT_TRUE(PackageFiles::list_files(folder.path(), ".json", files, error)) << error;
    EXPECT_EQ(files, (std::vector<fs::path>{folder.path() / "a.json", folder.path() / "b.json"}));
    EXPECT_EQ(PackageFiles::read_file_or_empty(folder.path() / "a.json"), "{}");
    // A missing file looks the same as an empty one here; a caller that must tell them apart needs
    // read_file.
    EXPECT_EQ(PackageFiles::read_file_or_empty(folder.path() / "none.json"), "");

    EXPECT_FALSE(PackageFiles::list_files(folder.path() / "none", ".json", files, error));
    // rfind from position 0 matches at the start alone, so this tests a prefix and leaves the
    // system's own wording after it open.
    EXPECT_EQ(error.rfind("cannot list " + (folder.path() / "none").string() + ": ", 0), 0u) << error;
    EXPECT_EQ(files.size(), 2u) << "left as it was";
}

TEST(PackageFilesTest, DefaultRootPrefersTheEnvironment) {
    {
        ScopedEnv env("SLIME_RAID_PACKAGE", "/some/package");
        EXPECT_EQ(PackageFiles::default_root(), fs::path("/some/package"));
    }
    {
        // The test binary's folder holds no pack, so the build's source tree is the fallback.
        ScopedEnv env("SLIME_RAID_PACKAGE", "");
        EXPECT_EQ(PackageFiles::default_root(), fs::path(SLIME_SOURCE_ROOT));
    }
}

TEST(PackageFilesTest, UserDataDirFollowsXdgThenHomeAndIsCreated) {
    // Outlives both scopes below, so the folders that user_data_dir creates land in here and are
    // removed at the end.
    TempFolder folder;
    {
        ScopedEnv xdg("XDG_DATA_HOME", (folder.path() / "xdg").c_str());
        const fs::path dir = PackageFiles::user_data_dir();
        EXPECT_EQ(dir, folder.path() / "xdg" / "slime_raid");
        EXPECT_TRUE(fs::is_directory(dir));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
        // Pointed into the temporary folder as well, or the fallback would create its folder in
        // the real home of whoever runs the tests.
        ScopedEnv home("HOME", (folder.path() / "home").c_str());
        const fs::path dir = PackageFiles::user_data_dir();
        EXPECT_EQ(dir, folder.path() / "home" / ".local" / "share" / "slime_raid");
        EXPECT_TRUE(fs::is_directory(dir));
    }
}

}  // namespace
}  // namespace engine
