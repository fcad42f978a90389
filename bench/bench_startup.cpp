// Time from process start to the first paint of the main window, beside a
// minimal Qt window program measured the same way in the same run. Each
// iteration starts the probe afresh and stops the clock when the probe
// reports its first paint. On the X display in DISPLAY when there is one,
// else on Qt's offscreen platform (the label says which). The last
// benchmark starts the two in turn, pair by pair, so that a shared
// machine's load weighs on both alike, and gives the medians and the median
// of the pairs' ratios.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/pairs.h"

extern char** environ;

namespace {

const char* Platform() {
    const char* display = std::getenv("DISPLAY");
    return display && *display ? "xcb" : "offscreen";
}

// Starts the program and returns the seconds until it wrote its report; 0
// when it failed.
double TimeToFirstPaint(const char* program) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    // Qt's notices would mix with the figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    std::string report;
    char buffer[64];
    ssize_t got = 0;
    while (spawned == 0 && report.find('\n') == std::string::npos &&
           (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<size_t>(got));
    const auto painted = std::chrono::steady_clock::now();
    close(pipe_fds[0]);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    if (spawned != 0 || report != "painted\n") return 0;
    return std::chrono::duration<double>(painted - start).count();
}

void UsePlatform(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    state.SetLabel(Platform());
}

void Startup(benchmark::State& state, const char* program) {
    UsePlatform(state);
    for (auto _ : state) {
        const double seconds = TimeToFirstPaint(program);
        if (seconds == 0) {
            state.SkipWithError("the probe did not report its first paint");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartupMinimalQtWindow(benchmark::State& state) {
    Startup(state, MINIMAL_PROBE);
}

void BM_StartupQuiltmark(benchmark::State& state) {
    Startup(state, QUILTMARK_PROBE);
}

void BM_StartupQuiltmarkAgainstMinimal(benchmark::State& state) {
    UsePlatform(state);
    RunPairs(
        state, [] { return TimeToFirstPaint(MINIMAL_PROBE); },
        [] { return TimeToFirstPaint(QUILTMARK_PROBE); }, "minimal", "quiltmark");
}

BENCHMARK(BM_StartupMinimalQtWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(BM_StartupQuiltmark)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_StartupQuiltmarkAgainstMinimal)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

} // namespace

BENCHMARK_MAIN();
