#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace game::fixture {

// Runs a built program of this build and captures what it says, for tests that drive the
// game and the tools as a user would.
class ProcessRun {
public:
    struct Result {
        int exit_status = -1;  // -1 when the program did not exit normally
        std::string out;
        std::string err;
        double seconds = 0.0;       // wall time from start to exit
        // The program's peak resident set; a forked child starts from the test's own resident
        // size, so this errs on the high side by that much.
        long peak_memory_kb = 0;
    };

    // A program of the build tree, found beside the running test (build/tests/<test> ->
    // build/<relative>), unless the environment variable `override_variable` names it.
    static std::filesystem::path build_program(const std::string& relative, const char* override_variable);

    // Runs `program` with `arguments`, its input empty; `environment` holds NAME=value settings
    // added for it.
    static Result run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {});

    // Whether this build runs under the address or undefined-behaviour sanitizer, whose programs
    // are several times slower and larger: time and memory bounds hold for plain builds only.
    static bool sanitized();
};

}  // namespace game::fixture
