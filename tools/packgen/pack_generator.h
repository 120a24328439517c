#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/config/pack_lint.h"

namespace game {

// Reads the pack sources under a root (content/pack.json, content/schema, content/tables),
// checks every table with the game's own decoding and reference rules, and produces the pack
// (data/generated) and the record types (src/core/config/generated). Byte-stable: the same
// sources always give the same outputs.
class PackGenerator {
public:
    struct Options {
        std::filesystem::path root = ".";
        std::filesystem::path out;  // where outputs go; empty means the root
        bool check = false;         // compare with the outputs under the root instead of replacing them
        bool strict = false;        // lint errors fail the run
    };

    // Output path relative to the output root (POSIX form) -> content.
    using Outputs = std::map<std::string, std::string>;

    // Builds the outputs in memory. False + last_error when a source is invalid.
    bool generate(const std::filesystem::path& root, Outputs& outputs);
    // generate, then write (or check) as the options say, reporting on the standard streams.
    // Returns the process exit status: 0 done or up to date, 1 invalid sources or stale outputs.
    int run(const Options& options);

    const std::string& last_error() const { return last_error_; }
    // What the lint found in the sources of the last successful generate.
    const std::vector<PackLint::Finding>& lint_findings() const { return lint_; }

private:
    bool _fail(std::string message);
    bool _write(const std::filesystem::path& out, const Outputs& outputs);
    // Lists the outputs that differ from the files under `root`, or that are missing or extra.
    std::string _differences(const std::filesystem::path& root, const Outputs& outputs) const;

    std::string last_error_;
    std::vector<PackLint::Finding> lint_;
};

}  // namespace game
