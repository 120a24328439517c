/*
 * Runs a program as a child process and collects its output, exit status, wall time and peak
 * memory. The parent prepares the argument and environment arrays and then forks. The child points
 * its three standard streams at /dev/null and two files in a TempDir before execve. The parent
 * waits, then reads the files back, so a child that writes a lot never blocks on a full pipe.
 */
#include "support/process_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "support/temp_dir.h"

extern char** environ;

namespace game::fixture {

std::filesystem::path ProcessRun::build_program(const std::string& relative, const char* override_variable) {
    // A variable that is set but empty counts as unset.
    if (const char* chosen = std::getenv(override_variable); chosen && *chosen) return chosen;
    std::error_code code;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    return self.parent_path().parent_path() / relative;
}

bool ProcessRun::sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

ProcessRun::Result ProcessRun::run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& environment) {
    TempDir capture;
    const std::string out_path = (capture / "out").string();
    const std::string err_path = (capture / "err").string();

    // Everything the child needs is made before the fork: after it, only exec-safe calls.
    std::vector<std::string> settings;
    for (char** entry = environ; *entry; ++entry) {
        const std::string setting(*entry);
        const std::string name = setting.substr(0, setting.find('='));
        bool replaced = false;
        // Names are compared up to the '=', so a given LANG=C displaces an inherited LANG=en
        // instead of leaving two entries for one name.
        for (const std::string& given : environment) replaced = replaced || given.substr(0, given.find('=')) == name;
        if (!replaced) settings.push_back(setting);
    }
    settings.insert(settings.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // These pointers lead into the strings of settings, which must not grow or change before
    // execve.
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    std::string program_text = program.string();
    std::vector<std::string> words{program_text};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    Result result;
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 127 also reports a failed execve below, so a program that could not be started shows up
        // as exit status 127.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
        execve(program_text.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (child < 0) return result;
    int status = 0;
    rusage usage{};
    pid_t waited = -1;
    // A signal can interrupt the wait; without the retry the child would stay unreaped and its
    // usage unread.
    do {
        waited = wait4(child, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (waited == child) {
        // A child killed by a signal keeps -1 here, but its peak memory is still recorded.
        if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
        result.peak_memory_kb = usage.ru_maxrss;
    }
    result.out = TempDir::read_file(out_path);
    result.err = TempDir::read_file(err_path);
    return result;
}

}  // namespace game::fixture
