#include "support/process_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <system_error>

#include "support/temp_dir.h"

namespace game::fixture {

namespace {

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace

std::filesystem::path ProcessRun::build_program(const std::string& relative, const char* override_variable) {
    if (const char* chosen = std::getenv(override_variable); chosen && *chosen) return chosen;
    std::error_code code;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    return self.parent_path().parent_path() / relative;
}

ProcessRun::Result ProcessRun::run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& environment) {
    TempDir capture;
    std::string command;
    for (const std::string& setting : environment) {
        const std::size_t equals = setting.find('=');
        command += setting.substr(0, equals) + "=" + quoted(setting.substr(equals + 1)) + " ";
    }
    command += quoted(program.string());
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    command += " >" + quoted((capture / "out").string()) + " 2>" + quoted((capture / "err").string()) + " </dev/null";
    Result result;
    const int status = std::system(command.c_str());
    if (status != -1 && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    result.out = TempDir::read_file(capture / "out");
    result.err = TempDir::read_file(capture / "err");
    return result;
}

}  // namespace game::fixture
