#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "support/process_run.h"
#include "support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using fixture::ProcessRun;
using fixture::TempDir;

// Width and height from a PNG's header; zero when the file is no PNG.
std::pair<std::uint32_t, std::uint32_t> png_size(const fs::path& path) {
    const std::string bytes = TempDir::read_file(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// Each kind's window as its line in the script asks: a given --capture-size=WxH, else the wide
// window, else the default one.
std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> asked_sizes(const std::string& script) {
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> sizes;
    const std::size_t start = script.find("KINDS=\"\n");
    if (start == std::string::npos) return sizes;
    std::istringstream lines(script.substr(start + 7, script.find('"', start + 7) - start - 7));
    const std::regex given("--capture-size=(\\d+)x(\\d+)");
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) continue;
        std::smatch m;
        if (std::regex_search(line, m, given)) {
            sizes[name] = {static_cast<std::uint32_t>(std::stoul(m[1])), static_cast<std::uint32_t>(std::stoul(m[2]))};
        } else {
            sizes[name] = line.find(" --capture-wide") != std::string::npos ? std::make_pair(1440u, 648u)
                                                                            : std::make_pair(960u, 540u);
        }
    }
    return sizes;
}

// The capture set as people make it: every kind the script lists is written, each picture is a
// PNG of the size the game stated, and that size is the window the kind's line asks for (the
// widened one, or one of another shape).
TEST(CapturesScriptTest, EveryKindIsWrittenAtItsStatedSize) {
    const fs::path game = ProcessRun::build_program("src/slime_raid", "SLIME_RAID_BINARY");
    ASSERT_TRUE(fs::exists(game)) << game << " is not built";
    TempDir folder;
    const ProcessRun::Result run =
        ProcessRun::run(fs::path(SLIME_SOURCE_ROOT) / "scripts/captures", {folder.path().string()},
                        {"SLIME_RAID_BINARY=" + game.string()});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;

    std::smatch summary;
    ASSERT_TRUE(std::regex_search(run.out, summary, std::regex("captures: (\\d+) of (\\d+) pictures"))) << run.out;
    EXPECT_EQ(summary[1], summary[2]);
    const int listed = std::stoi(summary[2]);
    EXPECT_GE(listed, 40);
    const auto asked = asked_sizes(TempDir::read_file(fs::path(SLIME_SOURCE_ROOT) / "scripts/captures"));

    std::istringstream index(TempDir::read_file(folder.path() / "index.txt"));
    std::string line;
    int lines = 0;
    const std::regex entry("([a-z0-9_]+)\\.png (\\d+)x(\\d+)");
    while (std::getline(index, line)) {
        ++lines;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, entry)) << line;
        const std::string name = m[1];
        const std::uint32_t width = static_cast<std::uint32_t>(std::stoul(m[2]));
        const std::uint32_t height = static_cast<std::uint32_t>(std::stoul(m[3]));
        // Preview kinds are no KINDS line: their window is the default one.
        const auto line = asked.find(name);
        EXPECT_EQ(std::make_pair(width, height),
                  line == asked.end() ? std::make_pair(960u, 540u) : line->second) << name;
        const bool wide = name.size() > 5 && name.compare(name.size() - 5, 5, "_wide") == 0;
        if (wide) {
            EXPECT_EQ(std::make_pair(width, height), std::make_pair(1440u, 648u)) << name;
        }
        EXPECT_EQ(png_size(folder.path() / (name + ".png")), std::make_pair(width, height)) << name;
    }
    EXPECT_EQ(lines, listed);
}

}  // namespace
}  // namespace game
