/*
 * Works out which characters and installed faces the packaged fonts need, has a Python script cut
 * them, then compares or writes the results. run() collects the characters, finds a face for each
 * entry of OUTPUTS and makes all the files in memory before it writes one. Sources, scratch files
 * and results are matched by position: entry i of OUTPUTS belongs to source i and to the scratch
 * file named i. A helper that returns anything but 0 ends the run, and that number becomes the
 * exit status.
 */
#include "font_generator.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "engine/core/json_reader.h"
#include "engine/core/package_files.h"
#include "engine/sdl/font_locator.h"
#include "game_characters.h"

// POSIX leaves it to the program to declare this; run_program passes it on so the child sees the
// same environment.
extern char** environ;

namespace game {

namespace {

namespace fs = std::filesystem;
using engine::PackageFiles;

// A folder of its own under the system's temporary folder, removed with the object.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "fontgen-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a writable buffer. On failure
        // path_ stays empty, which _subset tests before using the folder.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        // The error_code overload reports through its argument, so a folder that cannot be removed
        // does not throw out of the destructor.
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Runs a program with its output going to ours; its exit status, or -1 when it could not start.
int run_program(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which has to stay unchanged until the spawn is done.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument must be a path to the program. The
    // null file actions let the child inherit our stdout and stderr.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal can interrupt the wait while the child still runs, so only EINTR tries again.
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string hex(char32_t c) {
    char text[16];
    // Pads to four digits at least: 0xB7 gives "U+00B7", 0x20000 gives "U+20000".
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

}  // namespace

// A header with no indented text under it is passed over, so a bare "License: NAME" field earlier
// in the file does not hide the paragraph with the text. The lines " A", " ." and " B" under the
// header give "A\n\nB\n".
std::string FontGenerator::debian_licence(const std::string& copyright, const std::string& name) {
    // The stand-alone paragraph: "License: NAME" followed by indented lines, " ." for a blank one.
    std::istringstream in(copyright);
    std::string line, text;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside) {
            inside = line == "License: " + name;
            continue;
        }
        if (line.empty() || line[0] != ' ') {
            if (!text.empty()) break;
            // The line that ends an empty paragraph may itself be the header looked for, so it is
            // tested again.
            inside = line == "License: " + name;
            continue;
        }
        // Only the first space goes; deeper indentation is kept.
        text += line == " ." ? std::string() : line.substr(1);
        text += '\n';
    }
    return text;
}

int FontGenerator::_find_sources(std::vector<engine::FontFace>& out) {
    engine::FontLocator locator;
    for (const Output& output : OUTPUTS) {
        engine::FontFace face;
        // A face of another weight counts as not installed, so each output is cut from exactly the
        // weight it lists.
        if (!locator.find_family(FAMILY, output.weight, face) || face.weight != output.weight) {
            std::cerr << "fontgen: " << FAMILY << " " << output.style << " is not installed (the Debian packages "
                      << "fonts-noto-cjk and fonts-noto-cjk-extra; scripts/setup installs them)\n";
            return UNAVAILABLE;
        }
        out.push_back(face);
    }
    return 0;
}

// Fills `made` with the fonts in OUTPUTS order and the licence last. Everything is read back into
// memory, because the scratch folder goes when this returns.
int FontGenerator::_subset(const Options& options, const std::vector<char32_t>& characters,
                           const std::vector<engine::FontFace>& sources, std::vector<Made>& made) {
    const ScratchFolder scratch;
    if (scratch.path().empty()) {
        std::cerr << "fontgen: cannot make a temporary folder\n";
        return 1;
    }
    engine::Json job = {{"characters", characters}, {"result", (scratch.path() / "result.json").string()}};
    job["fonts"] = engine::Json::array();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        job["fonts"].push_back({{"source", sources[i].path},
                                {"index", sources[i].index},
                                {"out", (scratch.path() / std::to_string(i)).string()}});
    }
    const fs::path job_file = scratch.path() / "job.json";
    if (std::string error; !PackageFiles::write_file(job_file, job.dump(), error)) {
        std::cerr << "fontgen: " << error << "\n";
        return 1;
    }
    const int status = run_program({options.python, FONTGEN_SCRIPT, job_file.string()});
    if (status < 0) {
        std::cerr << "fontgen: cannot run " << options.python << " (Debian's python3 with python3-fonttools)\n";
        return UNAVAILABLE;
    }
    // The script's own 77 is passed on; any other failure, such as 2, becomes 1.
    if (status != 0) return status == UNAVAILABLE ? UNAVAILABLE : 1;

    engine::Json result;
    engine::JsonReader reader;
    // One entry per source is required, which also makes result[0] below valid.
    if (!reader.parse(PackageFiles::read_file_or_empty(scratch.path() / "result.json"), "result.json", result) ||
        !result.is_array() || result.size() != sources.size()) {
        std::cerr << "fontgen: the subset script gave no result: " << reader.last_error() << "\n";
        return 1;
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        made.push_back({OUTPUTS[i].path, PackageFiles::read_file_or_empty(scratch.path() / std::to_string(i))});
        // A missing file and an empty one look alike here, and both are failures.
        if (made.back().bytes.empty()) {
            std::cerr << "fontgen: the subset script wrote no " << OUTPUTS[i].path << "\n";
            return 1;
        }
    }

    // The licence beside the fonts: what they are, the family's copyright and the licence's text.
    std::string copyright;
    std::string error;
    if (!PackageFiles::read_file(DEBIAN_COPYRIGHT, copyright, error)) {
        std::cerr << "fontgen: " << error << " (the Debian package fonts-noto-cjk)\n";
        return UNAVAILABLE;
    }
    const std::string ofl = debian_licence(copyright, "SIL-1.1");
    if (ofl.empty()) {
        std::cerr << "fontgen: " << DEBIAN_COPYRIGHT << " holds no SIL-1.1 licence text\n";
        return 1;
    }
    // One licence serves all the fonts, so its details come from the first result alone.
    const engine::Json& first = result[0];
    std::string licence = "The fonts in this folder are cut from " + std::string(FAMILY) +
                          " by tools/fontgen,\nkeeping the characters this game shows:\n";
    for (std::size_t i = 0; i < sources.size(); ++i) {
        licence += "  " + fs::path(OUTPUTS[i].path).filename().string() + " from " + FAMILY + " " +
                   OUTPUTS[i].style + "\n";
    }
    // Each pair is the derived character, then the one it is drawn from: [215, 120] reads "U+00D7
    // is the font's own U+0078, drawn smaller."
    for (const engine::Json& pair : first.value("derived", engine::Json::array())) {
        licence += hex(pair.at(0).get<char32_t>()) + " is the font's own " + hex(pair.at(1).get<char32_t>()) +
                   ", drawn smaller.\n";
    }
    licence += "\n" + first.value("copyright", std::string()) + "\n\n" + first.value("licence", std::string()) +
               "\n\n" + ofl;
    made.push_back({LICENCE, licence});
    return 0;
}

int FontGenerator::run(const Options& options) {
    const fs::path out = options.out.empty() ? options.root : options.out;
    GameCharacters characters;
    if (!characters.collect(options.root)) {
        std::cerr << "fontgen: " << characters.last_error() << "\n";
        return 1;
    }
    std::vector<engine::FontFace> sources;
    if (const int status = _find_sources(sources); status != 0) return status;
    std::vector<Made> made;
    if (const int status = _subset(options, characters.list(), sources, made); status != 0) return status;

    std::vector<std::string> stale;
    for (const Made& file : made) {
        // The comparison is with the root even when the output goes elsewhere. A missing file
        // reads as empty and so counts as changed.
        const bool current = PackageFiles::read_file_or_empty(options.root / file.path) == file.bytes;
        if (options.check) {
            // Checking writes nothing and goes on through the list, so all stale files are named
            // together.
            if (!current) stale.push_back(file.path);
        } else if (current && out == options.root) {
            // Skipped only when writing into the root; another folder gets every file, current or
            // not, and so is complete.
            continue;
        } else if (std::string error; !PackageFiles::write_file(out / file.path, file.bytes, error)) {
            std::cerr << "fontgen: " << error << "\n";
            return 1;
        }
    }
    for (const std::string& path : stale) std::cerr << "fontgen: stale " << path << "\n";
    if (!stale.empty()) {
        std::cerr << "fontgen: run ./build/tools/fontgen/fontgen from the repository root to regenerate\n";
        return 1;
    }
    std::cout << "fontgen: " << characters.characters().size() << " characters, " << made.size() << " files "
              << (options.check ? "current" : "made") << "\n";
    for (const Made& file : made) std::cout << "  " << file.path << " " << file.bytes.size() << " bytes\n";
    return 0;
}

}  // namespace game
