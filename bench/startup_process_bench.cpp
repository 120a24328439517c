// Starts measured from process start: the game binary and the floor binary are run as child
// processes with the start-up log on, and the times come from the lines they print against the
// moment the benchmark started them (both read the system's monotonic clock).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One "startup phase=..." line, by its fields.
struct Mark {
    std::string phase;
    std::int64_t at_us = 0;
    double took_ms = 0.0;
    std::map<std::string, double> extra;
};

std::optional<Mark> parse_mark(const std::string& line) {
    static const std::string PREFIX = "startup ";
    if (line.rfind(PREFIX, 0) != 0) return std::nullopt;
    Mark mark;
    std::size_t at = PREFIX.size();
    while (at < line.size()) {
        std::size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        const std::string field = line.substr(at, end - at);
        at = end + 1;
        const std::size_t equals = field.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = field.substr(0, equals), value = field.substr(equals + 1);
        if (key == "phase") {
            mark.phase = value;
        } else if (key == "at_us") {
            mark.at_us = std::strtoll(value.c_str(), nullptr, 10);
        } else if (key == "took") {
            mark.took_ms = std::strtod(value.c_str(), nullptr);
        } else if (key != "ms") {
            mark.extra[key] = std::strtod(value.c_str(), nullptr);
        }
    }
    if (mark.phase.empty()) return std::nullopt;
    return mark;
}

// A child run until it logs `until` (then stopped with SIGTERM, as a user closing it would) or
// exits; its marks and the time it was started.
struct ChildRun {
    std::int64_t started_us = 0;
    std::vector<Mark> marks;
    std::string error;

    const Mark* find(const std::string& phase) const {
        for (const Mark& m : marks) {
            if (m.phase == phase) return &m;
        }
        return nullptr;
    }
};

ChildRun run_child(const std::string& binary, const std::vector<std::string>& arguments, const fs::path& data_home,
                   const std::string& until) {
    ChildRun run;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        run.error = "no pipe";
        return run;
    }
    const auto replaced = [](const std::string& entry) {
        for (const char* name : {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "XDG_DATA_HOME=", "SLIME_STARTUP_LOG="}) {
            if (entry.rfind(name, 0) == 0) return true;
        }
        return false;
    };
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        if (!replaced(*e)) environment.emplace_back(*e);
    }
    environment.push_back("SDL_VIDEODRIVER=offscreen");
    environment.push_back("SDL_AUDIODRIVER=dummy");
    environment.push_back("XDG_DATA_HOME=" + data_home.string());
    environment.push_back("SLIME_STARTUP_LOG=1");
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{binary};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    run.started_us = now_us();
    const int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (spawned != 0) {
        close(pipe_fds[0]);
        run.error = "cannot start " + binary;
        return run;
    }
    std::FILE* from = fdopen(pipe_fds[0], "r");
    char buffer[1024];
    bool reached = false;
    while (!reached && from && std::fgets(buffer, sizeof buffer, from)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (auto mark = parse_mark(line)) {
            reached = mark->phase == until;
            run.marks.push_back(std::move(*mark));
        }
    }
    if (reached) kill(child, SIGTERM);
    // What the child still writes is read to its end, so it never blocks on a full pipe.
    while (from && std::fgets(buffer, sizeof buffer, from)) {
    }
    if (from) std::fclose(from);
    int status = 0;
    waitpid(child, &status, 0);
    if (!reached) run.error = binary + " ended before logging " + until;
    return run;
}

struct Folder {
    fs::path path = fs::temp_directory_path() / ("startup_process_bench_" + std::to_string(getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// Sums of the phases over the iterations, reported per iteration.
struct Sums {
    std::map<std::string, double> values;
    void add(const std::string& key, double value) { values[key] += value; }
    void report(benchmark::State& state) const {
        const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
        for (const auto& [key, value] : values) state.counters[key] = value / n;
    }
};

// Adds each phase of `run` (what it took since the mark before, the exec counted from the start
// of the process) under `prefix`; the time from the start to `last`, in ms.
double add_phases(const ChildRun& run, const std::string& prefix, const std::string& last, Sums& sums) {
    for (const Mark& m : run.marks) {
        if (m.phase == "main") {
            sums.add(prefix + "exec_ms", (m.at_us - run.started_us) / 1000.0);
        } else {
            sums.add(prefix + m.phase + "_ms", m.took_ms);
        }
        if (m.phase == last) return (m.at_us - run.started_us) / 1000.0;
    }
    return 0.0;
}

// The first presented frame of the game beside its floor, both from process start, in one run:
// range 0 starts on no profile (one is made), range 1 on the profile an earlier start made.
// The time shown is the game's; "ratio" is game / floor.
void BM_ProcessFirstFrame(benchmark::State& state) {
    const Folder folder;
    const fs::path profile = folder.path / "profile.json";
    const bool fresh = state.range(0) == 0;
    Sums sums;
    double floor_total = 0.0, frame_total = 0.0;
    if (!fresh) run_child(SLIME_GAME_BINARY, {"--profile-path=" + profile.string()}, folder.path, "first_frame");
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh) {
            std::error_code ignored;
            for (const char* suffix : {"", ".bak", ".tmp"}) fs::remove(profile.string() + suffix, ignored);
        }
        state.ResumeTiming();
        const ChildRun floor = run_child(SLIME_FLOOR_BINARY, {}, folder.path, "first_frame");
        const ChildRun game =
            run_child(SLIME_GAME_BINARY, {"--profile-path=" + profile.string()}, folder.path, "first_frame");
        for (const ChildRun* run : {&floor, &game}) {
            if (!run->error.empty()) {
                state.SkipWithError(run->error.c_str());
                return;
            }
        }
        const double floor_ms = add_phases(floor, "floor_", "first_frame", sums);
        const double frame_ms = add_phases(game, "", "first_frame", sums);
        floor_total += floor_ms;
        frame_total += frame_ms;
        state.SetIterationTime(frame_ms / 1000.0);
    }
    sums.report(state);
    const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["floor_total_ms"] = floor_total / n;
    state.counters["first_frame_total_ms"] = frame_total / n;
    state.counters["ratio"] = floor_total > 0.0 ? frame_total / floor_total : 0.0;
}
BENCHMARK(BM_ProcessFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// The switch from the intro to the title in a real-time run: the time shown is the gap between
// the intro's last presented frame and the first presented frame showing the title;
// "switch_frames" is that gap in frames of 1/60 s (two or fewer is the aim), "work_ms" the work
// of the title's first frame. Each iteration plays the whole intro.
void BM_ProcessIntroToTitle(benchmark::State& state) {
    const Folder folder;
    const fs::path profile = folder.path / "profile.json";
    Sums sums;
    for (auto _ : state) {
        const ChildRun game =
            run_child(SLIME_GAME_BINARY, {"--profile-path=" + profile.string()}, folder.path, "title_frame");
        const Mark* title = game.find("title_frame");
        if (!game.error.empty() || !title || !game.find("intro_end")) {
            state.SkipWithError(game.error.empty() ? "no title frame logged" : game.error.c_str());
            return;
        }
        const double gap = title->extra.count("since_last_frame_ms") ? title->extra.at("since_last_frame_ms") : 0.0;
        sums.add("work_ms", title->extra.count("work_ms") ? title->extra.at("work_ms") : 0.0);
        sums.add("switch_frames", gap / (1000.0 / 60.0));
        state.SetIterationTime(gap / 1000.0);
    }
    sums.report(state);
}
// One intro a run (the time counted is a small part of it, so the library would ask for dozens);
// --benchmark_repetitions gives more.
BENCHMARK(BM_ProcessIntroToTitle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
