// The game's peak memory as its own process: the program run into the demo
// battle, its peak resident size (VmHWM, read from the running program)
// printed in megabytes of 10^6 bytes and in MiB.
//
// Each run is a player's first: the GL driver's shader cache empty and the
// sound playing on the null output.
//
// Goals: at most 120 MB headless at 300 and at 3,000 frames (flat with the
// frame count), and at most 120 MB in a window on the software renderer (the
// window measured under Xvfb, when it is installed).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchProcess.h"
#include "BenchSmoke.h"

namespace {

constexpr int kWindowFrames = 600;

// The running program's peak resident size in kilobytes; 0 when gone.
long PeakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

struct SRun {
    long peakKilobytes = 0;
    int exitCode = -1;
};

// Runs the game into the demo battle for that many frames in a data folder
// of its own, watching its peak until it ends.
SRun RunGame(int frames, bool headless, const std::string& display) {
    SRun run;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mf_bench_memory_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::string> args = {MF_MARCHFIELD,          "--battle",   "battle1",      "--frames",
                                     std::to_string(frames), "--data-dir", folder.string()};
    if (headless) args.insert(args.begin() + 1, "--headless");
    // A first run: the driver's shader cache empty, in the run's own folder.
    const std::string cache = "MESA_SHADER_CACHE_DIR=" + (folder / "shader-cache").string();
    const std::vector<std::string> env =
        headless ? Environment({"DISPLAY", "WAYLAND_DISPLAY", "MESA_SHADER_CACHE_DISABLE"},
                               {"ALSOFT_DRIVERS=null", cache})
                 : Environment({"WAYLAND_DISPLAY", "MESA_SHADER_CACHE_DISABLE"},
                               {"ALSOFT_DRIVERS=null", cache, "DISPLAY=" + display});
    const pid_t pid = Spawn(args, env, "");
    if (pid < 0) return run;
    for (;;) {
        run.peakKilobytes = std::max(run.peakKilobytes, PeakKilobytes(pid));
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::filesystem::remove_all(folder);
    return run;
}

void Report(benchmark::State& state, const SRun& run) {
    state.counters["peak_rss_mb"] = static_cast<double>(run.peakKilobytes) * 1024.0 / 1e6;
    state.counters["peak_rss_mib"] = static_cast<double>(run.peakKilobytes) / 1024.0;
}

void BM_HeadlessPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        const SRun run = RunGame(static_cast<int>(state.range(0)), true, "");
        if (run.exitCode != 0 || run.peakKilobytes <= 0) {
            state.SkipWithError("the headless game did not run to its end");
            return;
        }
        Report(state, run);
    }
}
// The short pass runs the short game alone.
void FrameCounts(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(300);
    if (!IsBenchSmoke()) benchmark->Arg(3000);
}
BENCHMARK(BM_HeadlessPeakMemory)->Apply(FrameCounts)->Unit(benchmark::kSecond)->Iterations(1);

// Xvfb on a display number it picks itself, as the player's screen of
// 1400 x 800; the window is sized to fit it.
void BM_WindowedPeakMemory(benchmark::State& state) {
    std::string xvfb;
    if (FILE* pipe = popen("command -v Xvfb", "r")) {
        char line[512] = {};
        if (std::fgets(line, sizeof line, pipe) != nullptr) xvfb = line;
        pclose(pipe);
    }
    while (!xvfb.empty() && (xvfb.back() == '\n' || xvfb.back() == '\r')) xvfb.pop_back();
    if (xvfb.empty()) {
        state.SkipWithError("Xvfb is not installed: no windowed figure");
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const pid_t server = Spawn({xvfb, "-displayfd", "3", "-screen", "0", "1400x800x24", "-nolisten", "tcp"},
                               Environment({}, {}), "", fds[1]);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (server > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (server < 0 || number.empty()) {
        if (server > 0) kill(server, SIGTERM), waitpid(server, nullptr, 0);
        state.SkipWithError("Xvfb did not start");
        return;
    }
    for (auto _ : state) {
        const SRun run = RunGame(IsBenchSmoke() ? kWindowFrames / 3 : kWindowFrames, false, ":" + number);
        if (run.exitCode != 0 || run.peakKilobytes <= 0) {
            state.SkipWithError("the windowed game did not run to its end");
            break;
        }
        Report(state, run);
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}
BENCHMARK(BM_WindowedPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
