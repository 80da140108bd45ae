// The computer round of the demo battle as a player waits for it in a
// window: the game runs as its own program in an SDL window under Xvfb, with
// its real frame loop, and is played by mouse clicks (xdotool) through the
// end-turn button and its question. The wall clock runs from the click on
// the question's OK to the next round's notice. Each line the game logs is
// stamped as it arrives, so the wait is also split into its phases: up to the
// first computer turn ("to_computer_s"), each faction's turn ("faction_N_s")
// and from the player's turn to its notice ("notice_s"). "cpu_s" is the
// processor time the game spent in the wait, "fps" its frame rate over the
// whole seconds the wait holds, "longest_frame_ms" its longest frame and
// "game_per_wall" the game time those seconds gave (a frame gives at most
// 50 ms, so a slow frame rate stretches every movie).
//
// Goal: at the fastest game speed (3) the round ends within 3 s.
// MF_BENCH_TRACE=1 prints the stamped log of the wait.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchProcess.h"
#include "BenchSmoke.h"
#include "CElement.h"
#include "CEntityFactory.h"
#include "EndTurnPoints.h"
#include "CSceneManager.h"
#include "CScenePlaceholder.h"
#include "RegisterCreators.h"
#include "SceneHarness.h"
#include "base/knLog.h"
#include "online/CSceneLogo.h"
#include "save/CSaveContainer.h"
#include "util/CVarSet.h"
#include "util/CVariableTable.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalSeconds = 3.0;

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The processor seconds (user and system) the process has used so far.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < text.size() && fields.size() < 13) {
        const size_t end = text.find(' ', at);
        fields.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    if (fields.size() < 13) return 0.0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The game's log, each line stamped when it was first read.
class CStampedLog {
    std::string m_path;
    std::string m_partial;
    size_t m_read = 0;

public:
    struct SLine {
        Clock::time_point at;
        std::string text;
    };
    std::vector<SLine> lines;

    explicit CStampedLog(std::string path) : m_path(std::move(path)) {}

    void Poll() {
        std::ifstream in(m_path, std::ios::binary);
        if (!in) return;
        in.seekg(static_cast<std::streamoff>(m_read));
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        m_read += chunk.size();
        const Clock::time_point now = Clock::now();
        m_partial += chunk;
        size_t start = 0;
        for (size_t end; (end = m_partial.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back({now, m_partial.substr(start, end - start)});
        }
        m_partial.erase(0, start);
    }
    // The first line from index `from` on that holds the text, polling until
    // the deadline; its index or -1.
    int WaitFor(const std::string& text, size_t from, double seconds) {
        const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                              std::chrono::duration<double>(seconds));
        for (;;) {
            for (size_t i = from; i < lines.size(); ++i) {
                if (lines[i].text.find(text) != std::string::npos) return static_cast<int>(i);
            }
            if (Clock::now() > deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Poll();
        }
    }
};

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Xvfb on a display number it picks itself, ended with the benchmark.
struct SVirtualDisplay {
    pid_t pid = -1;
    std::string display;

    bool Start() {
        const std::string xvfb = Shell("command -v Xvfb");
        if (xvfb.empty()) return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = Spawn({xvfb, "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
                    Environment({}, {}), "", fds[1]);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        close(fds[0]);
        if (number.empty()) return false;
        display = ":" + number;
        return true;
    }
    ~SVirtualDisplay() { Stop(pid); }
};

// The frames of a second the window logs:
// "Frames: N in S s (G s of game time), the longest L ms".
struct SFrames {
    int frames = 0;
    double seconds = 0.0;
    double gameSeconds = 0.0;
    double longestMs = 0.0;
};
bool ReadFrames(const std::string& line, SFrames& out) {
    const size_t at = line.find("Frames: ");
    return at != std::string::npos &&
           std::sscanf(line.c_str() + at, "Frames: %d in %lf s (%lf s of game time), the longest %lf ms",
                       &out.frames, &out.seconds, &out.gameSeconds, &out.longestMs) == 4;
}

struct SRound {
    std::string error;
    double waitSeconds = 0.0;
    double cpuSeconds = 0.0;
    // The whole seconds of frames the wait holds.
    SFrames frames;
    // Phase name and seconds, in order.
    std::vector<std::pair<std::string, double>> phases;
    std::string trace;
};

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// How the player sets the game up and waits.
struct SWay {
    int speed = 3;
    // The options' effect level: 1 low, 2 high.
    int effect = 2;
    // Taps the skip button as soon as the computer turns show it.
    bool skip = false;
};

SRound PlayComputerRound(const SVirtualDisplay& xvfb, const SEndTurnPoints& points, const SWay& way) {
    SRound round;
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("mf_bench_window_round_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    struct SRemove {
        fs::path path;
        ~SRemove() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } remove{folder};
    // The game speed and effect level as the option screen saves them.
    int speed = way.speed;
    int effect = way.effect;
    CVariableTable table;
    table.Add("GameSpeed", CVariableTable::kTypeInt, &speed);
    table.Add("GameEffect", CVariableTable::kTypeInt, &effect);
    CVarSet set;
    table.Serialize(set, "GameSpeed");
    table.Serialize(set, "GameEffect");
    if (!CSaveContainer::WriteFile((folder / "data" / "settings.cfg").string(), set.GetBuffer(),
                                   static_cast<size_t>(set.GetSize()), CSaveContainer::kModeAes)) {
        round.error = "the settings could not be written";
        return round;
    }
    const std::string logPath = (folder / "game.err").string();
    const pid_t game =
        Spawn({MF_MARCHFIELD, "--battle", "battle1", "--data-dir", (folder / "data").string()},
              Environment({"WAYLAND_DISPLAY", "MF_LOG_LEVEL"},
                          {"DISPLAY=" + xvfb.display, "MF_LOG_LEVEL=debug", "ALSOFT_DRIVERS=null"}),
              logPath);
    struct SStop {
        pid_t pid;
        ~SStop() { Stop(pid); }
    } stop{game};
    if (game < 0) {
        round.error = "the game did not start";
        return round;
    }
    CStampedLog log(logPath);
    const std::string xdotool = "DISPLAY=" + xvfb.display + " timeout 30 xdotool ";
    const std::string window = Shell(xdotool + "search --sync --name '^Marchfield$' | head -n 1");
    if (window.empty()) {
        round.error = "no game window";
        return round;
    }
    // The window shows a design point as two pixels.
    Clock::time_point clicked;
    const auto click = [&](int x, int y) {
        clicked = Clock::now();
        Shell(xdotool + "mousemove --window " + window + " " + std::to_string(2 * x) + " " +
              std::to_string(2 * y) + " click 1");
    };
    // Clicks until the line comes: the game may hold its input a while.
    const auto clickUntil = [&](int x, int y, const std::string& line, size_t from) {
        int at = -1;
        for (int attempt = 0; attempt < 20 && at < 0; ++attempt) {
            click(x, y);
            at = log.WaitFor(line, from, 1.0);
        }
        return at;
    };
    int at = log.WaitFor("Battle: round 1, the turn of faction 1 (the player)", 0, 120);
    if (at >= 0) at = log.WaitFor("SceneBattleRound opened", static_cast<size_t>(at), 30);
    if (at >= 0) at = clickUntil(5, 187, "SceneBattleRound closed", static_cast<size_t>(at));
    if (at >= 0) at = clickUntil(points.endX, points.endY, "SceneConfirm opened", static_cast<size_t>(at));
    if (at < 0) {
        round.error = "the player's first turn did not come to the end-turn question";
        return round;
    }
    // The question's open animation over, as a player reads it.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const double cpuBefore = CpuSeconds(game);
    at = clickUntil(points.okX, points.okY, "SceneConfirm closed", static_cast<size_t>(at));
    if (at < 0) {
        round.error = "the end-turn question did not close at its OK";
        return round;
    }
    const Clock::time_point from = clicked;
    const size_t first = static_cast<size_t>(at);
    if (way.skip) {
        const int computer = log.WaitFor("the turn of faction 2", first, 60);
        if (computer < 0) {
            round.error = "no computer turn began";
            return round;
        }
        click(points.skipX, points.skipY);
    }
    const int player = log.WaitFor("Battle: round 2, the turn of faction 1 (the player)", first, 120);
    const int notice =
        player < 0 ? -1 : log.WaitFor("SceneBattleRound opened", static_cast<size_t>(player), 30);
    if (notice < 0) {
        round.error = "the computer round did not end within two minutes";
        return round;
    }
    round.cpuSeconds = CpuSeconds(game) - cpuBefore;
    const Clock::time_point to = log.lines[static_cast<size_t>(notice)].at;
    round.waitSeconds = Seconds(from, to);

    // Phases: each turn from its start line to the next.
    Clock::time_point phaseStart = from;
    std::string phase = "to_computer_s";
    for (size_t i = first; i <= static_cast<size_t>(notice); ++i) {
        const CStampedLog::SLine& line = log.lines[i];
        round.trace += std::to_string(Seconds(from, line.at)).substr(0, 6) + " " + line.text + "\n";
        SFrames second;
        if (ReadFrames(line.text, second)) {
            round.frames.frames += second.frames;
            round.frames.seconds += second.seconds;
            round.frames.gameSeconds += second.gameSeconds;
            round.frames.longestMs = std::max(round.frames.longestMs, second.longestMs);
        }
        const size_t turn = line.text.find("the turn of faction ");
        if (turn == std::string::npos && i != static_cast<size_t>(notice)) continue;
        round.phases.emplace_back(phase, Seconds(phaseStart, line.at));
        phaseStart = line.at;
        if (turn != std::string::npos) {
            const int faction = std::atoi(line.text.c_str() + turn + 20);
            phase = line.text.find("(the player)") != std::string::npos
                        ? std::string("notice_s")
                        : "faction_" + std::to_string(faction) + "_s";
        }
    }
    return round;
}

// Arguments: the game speed of the settings (1 to 3), the effect level (1
// low, 2 high) and whether the player taps skip.
void BM_WindowComputerRound(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    SWay way;
    way.speed = static_cast<int>(state.range(0));
    way.effect = static_cast<int>(state.range(1));
    way.skip = state.range(2) != 0;
    const int speed = way.speed;
    if (Shell("command -v xdotool").empty()) {
        state.SkipWithError("xdotool is not installed: no windowed figure");
        return;
    }
    SEndTurnPoints points;
    if (!FindEndTurnPoints(points)) {
        state.SkipWithError("the end-turn button or its question was not found");
        return;
    }
    SVirtualDisplay xvfb;
    if (!xvfb.Start()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    SRound round;
    for (auto _ : state) {
        round = PlayComputerRound(xvfb, points, way);
        if (!round.error.empty()) {
            state.SkipWithError(round.error.c_str());
            return;
        }
        state.SetIterationTime(round.waitSeconds);
    }
    state.counters["wait_s"] = round.waitSeconds;
    state.counters["cpu_s"] = round.cpuSeconds;
    std::map<std::string, double> sums;
    for (const auto& [name, seconds] : round.phases) sums[name] += seconds;
    for (const auto& [name, seconds] : sums) state.counters[name] = seconds;
    if (round.frames.frames > 0) {
        state.counters["fps"] = round.frames.frames / round.frames.seconds;
        state.counters["longest_frame_ms"] = round.frames.longestMs;
        state.counters["game_per_wall"] = round.frames.gameSeconds / round.frames.seconds;
    }
    const char* trace = std::getenv("MF_BENCH_TRACE");
    if (trace != nullptr && *trace != '\0' && *trace != '0') std::fputs(round.trace.c_str(), stderr);
    if (speed == 3 && round.waitSeconds > kGoalSeconds) {
        std::fprintf(stderr, "the computer round took %.1f s at speed 3, over the goal of %.0f s\n",
                     round.waitSeconds, kGoalSeconds);
    }
}
// The short pass plays the fastest speed alone.
void Ways(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({3, 2, 0});
    if (IsBenchSmoke()) return;
    benchmark->Args({3, 1, 0})->Args({3, 2, 1})->Args({2, 2, 0})->Args({1, 2, 0});
}
BENCHMARK(BM_WindowComputerRound)
    ->Apply(Ways)
    ->ArgNames({"speed", "effect", "skip"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
