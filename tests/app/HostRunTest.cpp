#include <GLES2/gl2.h>
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CBattleFile.h"
#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "CScenePlaceholder.h"
#include "EndTurnPoints.h"
#include "Game.pb.h"
#include "RegisterCreators.h"
#include "SceneHarness.h"
#include "TestPaths.h"
#include "app/AppTestSupport.h"
#include "app/WindowPixels.h"
#include "battle/CMapBattleScreen.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "graphics/gles2/knFrameBuffer.h"
#include "graphics/knGraphics.h"
#include "image/knImage.h"
#include "layers/CMapBuildingLayer.h"
#include "layers/CMapLegionLayer.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "online/CSceneLogo.h"
#include "platform/knLetterbox.h"
#include "save/CSaveContainer.h"
#include "support/SkipOrFail.h"
#include "systems/CCommonRes.h"
#include "util/CVarSet.h"
#include "util/CVariableTable.h"

namespace {

const std::string kProgram = testsupport::BinaryDir() + "/app/marchfield";
// The peak resident size a run of the game stays within: 120 MB of 10^6 bytes.
constexpr long kPeakGoalKilobytes = 120'000'000 / 1024;
// How long a run of the game, or a line it logs, is waited for: it only
// bounds a hang (a loaded machine is many times slower than a quiet one), and
// stays within the case's own limit.
constexpr int kHangSeconds = 600;

extern "C" char** environ;

// A child process with its standard output and error in files.
class CChild {
public:
    pid_t pid = -1;

    // env: "NAME=value" to set, "NAME" alone to remove.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& out, const std::string& err, int extraFd = -1) {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            bool dropped = false;
            for (const std::string& change : env) {
                const std::string name = change.substr(0, change.find('='));
                if (entry.compare(0, name.size() + 1, name + "=") == 0) dropped = true;
            }
            if (!dropped) environment.push_back(entry);
        }
        for (const std::string& change : env) {
            if (change.find('=') != std::string::npos) environment.push_back(change);
        }
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(outFd, 1);
            dup2(errFd, 2);
            if (extraFd >= 0) dup2(extraFd, 3);
            std::vector<char*> argv;
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
            envp.push_back(nullptr);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        return true;
    }

    // The exit code, or -1 when it did not end in time (it is killed then);
    // peakKilobytes, when given, receives the program's peak resident size.
    // It is read from the running program itself: the rusage of a child
    // counts the forking test process's size too.
    int Wait(int seconds, long* peakKilobytes = nullptr) {
        if (pid < 0) return -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (peakKilobytes != nullptr) *peakKilobytes = std::max(*peakKilobytes, ProgramPeak());
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Stop();
        return -1;
    }

    // The peak resident size of the child once it runs the program (before
    // the exec it is the test process's copy), in kilobytes; 0 when unknown.
    long ProgramPeak() const {
        std::error_code error;
        const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
        if (error || exe.filename() != std::filesystem::path(kProgram).filename()) return 0;
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
        }
        return 0;
    }

    void Stop() {
        if (pid < 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    ~CChild() { Stop(); }
};

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool HasProgram(const char* name) {
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs a shell command; its standard output without the last newline.
std::string Shell(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) output += buffer;
        pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}

struct SPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

bool ReadPng(const std::string& path, SPicture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) return false;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return true;
}

class HostRunTest : public ::testing::Test {
protected:
    CTempWritableFolder m_folder;

    std::string Out() const { return m_folder.File("stdout.txt"); }
    std::string Err() const { return m_folder.File("stderr.txt"); }
    std::string DataDir() const { return m_folder.File("data"); }

    // A player's first run: the GL driver's shader cache empty (every
    // program compiled, none read back) and the sound playing (the null
    // output keeps the voices a sound card would). cache: a folder of its
    // own for each run.
    std::vector<std::string> FirstRun(const std::string& cache = "shader-cache") const {
        return {"MESA_SHADER_CACHE_DIR=" + m_folder.File(cache), "MESA_SHADER_CACHE_DISABLE",
                "ALSOFT_DRIVERS=null"};
    }
};

TEST_F(HostRunTest, HeadlessFramesEndInAScreenshotOfTheLogoScreen) {
    const std::string png = m_folder.File("out.png");
    CChild child;
    ASSERT_TRUE(
        child.Start({kProgram, "--headless", "--frames", "30", "--screenshot", png, "--data-dir", DataDir()},
                    {"DISPLAY", "WAYLAND_DISPLAY"}, Out(), Err()));
    ASSERT_EQ(child.Wait(kHangSeconds), 0) << ReadFile(Err());
    SPicture picture;
    ASSERT_TRUE(ReadPng(png, picture)) << png;
    EXPECT_EQ(picture.width, 1334);
    EXPECT_EQ(picture.height, 750);
    const auto white = [&picture](int x, int y) {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
        return picture.rgba[i] == 255 && picture.rgba[i + 1] == 255 && picture.rgba[i + 2] == 255 &&
               picture.rgba[i + 3] == 255;
    };
    // The logo in the middle of the white screen.
    EXPECT_TRUE(white(10, 10));
    EXPECT_TRUE(white(1320, 740));
    EXPECT_FALSE(white(667, 300));
    EXPECT_FALSE(white(500, 300));
}

// A line the game wrote itself: its log ("[info] ...") or its own notes
// ("marchfield: ...").
bool IsGameLine(const std::string& line) {
    return line.empty() || line[0] == '[' || line.rfind("marchfield: ", 0) == 0;
}

// The sound and GL libraries print nothing of their own, with the null
// output, with no sound device at all (ALSA with no card behind it here, or a
// driver OpenAL does not have) and with a GL driver that cannot be loaded; at
// debug level what they said is in the game's log.
TEST_F(HostRunTest, WithOrWithoutASoundDeviceOnlyTheGamesOwnLinesArePrinted) {
    struct SCase {
        const char* what;
        std::vector<std::string> env;
        // Found in the debug log; null for no check.
        const char* debugLine;
    };
    const SCase cases[] = {
        {"null output", {"ALSOFT_DRIVERS=null"}, nullptr},
        {"ALSA with no device",
         {"ALSOFT_DRIVERS=alsa", "ALSA_CONFIG_PATH=" + m_folder.File("no-alsa.conf")},
         "[debug] Audio: ALSA "},
        {"no such sound driver", {"ALSOFT_DRIVERS=bogus"}, nullptr},
        {"no GL driver",
         {"ALSOFT_DRIVERS=null", "LIBGL_DRIVERS_PATH=" + m_folder.File("no-dri")},
         "[debug] EGL: eglInitialize: "},
    };
    for (const SCase& c : cases) {
        for (const char* level : {"MF_LOG_LEVEL", "MF_LOG_LEVEL=debug"}) {
            std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "ALSOFT_LOGLEVEL", "EGL_LOG_LEVEL",
                                            level};
            env.insert(env.end(), c.env.begin(), c.env.end());
            CChild child;
            ASSERT_TRUE(child.Start({kProgram, "--headless", "--frames", "5", "--data-dir", DataDir()}, env,
                                    Out(), Err()));
            ASSERT_EQ(child.Wait(kHangSeconds), 0) << c.what << "\n" << ReadFile(Err());
            const std::string printed = ReadFile(Out()) + ReadFile(Err());
            std::istringstream lines(printed);
            for (std::string line; std::getline(lines, line);) {
                EXPECT_TRUE(IsGameLine(line)) << c.what << " (" << level << "): " << line;
            }
            if (c.debugLine != nullptr && std::strchr(level, '=') != nullptr) {
                EXPECT_NE(printed.find(c.debugLine), std::string::npos) << c.what << "\n" << printed;
            }
        }
    }
}

TEST_F(HostRunTest, WithNoDisplayTheProgramSaysSoAndLeavesAScreenshotInTheWritableFolder) {
    CChild child;
    ASSERT_TRUE(
        child.Start({kProgram, "--data-dir", DataDir()}, {"DISPLAY", "WAYLAND_DISPLAY"}, Out(), Err()));
    ASSERT_EQ(child.Wait(kHangSeconds), 0) << ReadFile(Err());
    EXPECT_NE(ReadFile(Err()).find("no display"), std::string::npos) << ReadFile(Err());
    const std::string expected = DataDir() + "/screenshot.png";
    EXPECT_EQ(ReadFile(Out()), expected + "\n");
    SPicture picture;
    EXPECT_TRUE(ReadPng(expected, picture));
}

TEST_F(HostRunTest, BadOptionsAreRefusedWithTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {"--frames", "many"}, {"--frames"}, {"--screenshot"}, {"--bogus"}, {"--frames", "-3"}};
    for (const std::vector<std::string>& options : cases) {
        std::vector<std::string> args = {kProgram};
        args.insert(args.end(), options.begin(), options.end());
        CChild child;
        ASSERT_TRUE(child.Start(args, {"DISPLAY", "WAYLAND_DISPLAY"}, Out(), Err()));
        EXPECT_EQ(child.Wait(30), 2) << options[0];
        EXPECT_NE(ReadFile(Err()).find("usage: marchfield"), std::string::npos);
    }
    CChild help;
    ASSERT_TRUE(help.Start({kProgram, "--help"}, {}, Out(), Err()));
    EXPECT_EQ(help.Wait(30), 0);
    EXPECT_NE(ReadFile(Out()).find("--screenshot FILE.png"), std::string::npos);
}

// The options --help lists, one line each, are those the README's "Build
// and run" section names.
TEST_F(HostRunTest, TheReadmeNamesTheOptionsThatHelpLists) {
    CChild help;
    ASSERT_TRUE(help.Start({kProgram, "--help"}, {}, Out(), Err()));
    ASSERT_EQ(help.Wait(30), 0);
    const std::regex option(R"(--[a-z][a-z-]*)");
    std::set<std::string> listed;
    std::istringstream lines(ReadFile(Out()));
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (line.rfind("  --", 0) != 0 || !std::regex_search(line, match, option)) continue;
        EXPECT_TRUE(listed.insert(match.str()).second) << "listed twice: " << match.str();
    }
    EXPECT_TRUE(listed.count("--battle") == 1 && listed.count("--help") == 1) << ReadFile(Out());

    const std::string readme = ReadFile(testsupport::SourceDir() + "/README.md");
    const size_t begin = readme.find("## Build and run");
    ASSERT_NE(begin, std::string::npos);
    const std::string section = readme.substr(begin, readme.find("\n## ", begin + 1) - begin);
    std::set<std::string> named;
    for (std::sregex_iterator it(section.begin(), section.end(), option), end; it != end; ++it) {
        named.insert(it->str());
    }
    EXPECT_EQ(named, listed);
}

// The README's pictures: the script writes each screen's screenshot into the
// build folder, and a few pixels tell that it is the screen named. The small
// copies under docs/ are committed; they may lag behind the look, not be
// missing.
TEST_F(HostRunTest, TheScreenshotScriptShowsTheScreensOfTheReadme) {
    struct SProbe {
        int x;
        int y;
        uint8_t red;
        uint8_t green;
        uint8_t blue;
    };
    struct SShot {
        const char* name;
        std::vector<SProbe> probes;
    };
    const SShot shots[] = {
        // White around the blue box with its gold star.
        {"logo",
         {{10, 10, 255, 255, 255},
          {1320, 740, 255, 255, 255},
          {450, 250, 58, 110, 165},
          {667, 300, 224, 192, 112}}},
        // The dark panel inside its slate frame, the general's face on the left.
        {"loading",
         {{50, 50, 90, 106, 128},
          {20, 400, 90, 106, 128},
          {900, 500, 26, 34, 48},
          {667, 600, 26, 34, 48},
          {290, 330, 232, 200, 160}}},
        // A first start: the agreement's window over the main menu, its title bar, its red "Decline"
        // and its grey "Agree", which waits until the text has been read.
        {"agreement",
         {{450, 65, 200, 160, 80},
          {300, 600, 40, 52, 72},
          {780, 700, 165, 58, 58},
          {1000, 700, 108, 108, 108}}},
        // The player's first round notice (its frame and title bar) over the battle, the HUD's end-turn
        // button below the notice's window.
        {"battle", {{180, 300, 90, 106, 128}, {300, 120, 200, 160, 80}, {1080, 725, 192, 128, 48}}},
    };
    CChild script;
    ASSERT_TRUE(script.Start(
        {"/bin/bash", testsupport::SourceDir() + "/scripts/screenshots.sh", testsupport::BinaryDir()}, {},
        Out(), Err()));
    ASSERT_EQ(script.Wait(kHangSeconds), 0) << ReadFile(Err());
    constexpr int kTolerance = 24;
    for (const SShot& shot : shots) {
        const std::string name = shot.name;
        SPicture picture;
        ASSERT_TRUE(ReadPng(testsupport::BinaryDir() + "/screenshots/" + name + ".png", picture)) << name;
        ASSERT_EQ(picture.width, 1334) << name;
        ASSERT_EQ(picture.height, 750) << name;
        for (const SProbe& probe : shot.probes) {
            const size_t i = (static_cast<size_t>(probe.y) * static_cast<size_t>(picture.width) +
                              static_cast<size_t>(probe.x)) *
                             4;
            const int got[3] = {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
            const int want[3] = {probe.red, probe.green, probe.blue};
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(got[c], want[c], kTolerance) << name << " at (" << probe.x << ", " << probe.y
                                                         << "): " << got[0] << " " << got[1] << " " << got[2];
            }
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(testsupport::SourceDir() + "/docs/" + name + ".png"))
            << "docs/" << name << ".png is missing: run scripts/screenshots.sh --docs";
    }
}

TEST_F(HostRunTest, ABattleOfTheGamePlaysHeadlessAndAnyOtherNameExitsWithTwo) {
    // A battle file of one's own, outside the game's folders.
    const std::string copy = m_folder.File("mine.btlx");
    std::filesystem::copy_file(testsupport::BinaryDir() + "/res/battle/battle1.btlx", copy,
                               std::filesystem::copy_options::overwrite_existing);
    for (const std::string& name : {std::string("battle1"), std::string("battle/battle1.btlx"), copy}) {
        CChild child;
        ASSERT_TRUE(
            child.Start({kProgram, "--headless", "--battle", name, "--frames", "60", "--data-dir", DataDir()},
                        {"DISPLAY", "WAYLAND_DISPLAY"}, Out(), Err()));
        EXPECT_EQ(child.Wait(kHangSeconds), 0) << name << ": " << ReadFile(Err());
        EXPECT_EQ(ReadFile(Err()).find("does not start"), std::string::npos) << ReadFile(Err());
    }
    for (const char* name :
         {"nosuch", "battle/../battle/battle1.btlx", "/etc/passwd", "battle/nosuch.btlx"}) {
        CChild child;
        ASSERT_TRUE(
            child.Start({kProgram, "--headless", "--battle", name, "--frames", "5", "--data-dir", DataDir()},
                        {"DISPLAY", "WAYLAND_DISPLAY"}, Out(), Err()));
        EXPECT_EQ(child.Wait(30), 2) << name;
        EXPECT_NE(ReadFile(Err()).find("no battle"), std::string::npos) << name << ": " << ReadFile(Err());
    }
}

// A headless first run into the demo battle keeps its memory whatever its
// length: the host ends every frame, so the driver queues none (each queued
// frame held about 4 MB).
TEST_F(HostRunTest, AHeadlessBattleRunsPeakMemoryStaysFlatWithItsFrameCount) {
#ifdef __SANITIZE_ADDRESS__
    // The checked build keeps freed blocks aside and shadows the rest: its
    // budget is not the game's, and its frames are slower. It checks the
    // growth alone, with nothing kept aside. On a loaded machine the short
    // run can end before the loading threads have delivered everything
    // (465,000 kB against 496,000 kB), so the bound leaves room for that; a
    // frame that keeps 100 kB still fails it over the 600 frames more.
    const bool budget = false;
    const int frameCounts[2] = {300, 900};
    const long growthKilobytes = 56 * 1024;
    const std::string checks = "ASAN_OPTIONS=quarantine_size_mb=0:detect_leaks=0";
#else
    const bool budget = true;
    const int frameCounts[2] = {300, 1500};
    const long growthKilobytes = 8 * 1024;
    const std::string checks = "ASAN_OPTIONS";
#endif
    // A first run alone peaks near 111,000 kB as the battle's first frames
    // compile its programs: the software renderer's compiler (35 MB of
    // code and relocated tables), the renderer's heap (programs, textures,
    // frames), the sound library's 256 voices (7.6 MB, whatever is asked)
    // and the game's code; bench_process_memory prints the figure.
    long peaks[2] = {};
    for (int i = 0; i < 2; ++i) {
        CChild child;
        std::vector<std::string> env = FirstRun("shader-cache-" + std::to_string(i));
        env.insert(env.end(), {"DISPLAY", "WAYLAND_DISPLAY", checks});
        ASSERT_TRUE(child.Start({kProgram, "--headless", "--battle", "battle1", "--frames",
                                 std::to_string(frameCounts[i]), "--data-dir", DataDir()},
                                env, Out(), Err()));
        ASSERT_EQ(child.Wait(1200, &peaks[i]), 0) << ReadFile(Err());
        ASSERT_GT(peaks[i], 0) << "no peak read";
        if (budget) {
            EXPECT_LE(peaks[i], kPeakGoalKilobytes) << frameCounts[i] << " frames";
        }
    }
    // Several times the frames, within a few megabytes.
    EXPECT_LT(peaks[1] - peaks[0], growthKilobytes) << peaks[0] << " kB then " << peaks[1] << " kB";
}

// A headless battle run's screenshot, probed where the battle's cameras put
// the demo's land, sea, border, plates and cloud frame. The same run is
// played in this process with the game's own creators for the cameras and
// for a picture with each probe's layer hidden: the child's pixel must match
// this run's and differ from the one without the layer.
TEST_F(HostRunTest, AHeadlessBattleRunShowsEveryLayerWhereTheCamerasPutIt) {
    // The logo fades for about two seconds before the battle loads,
    // and the camera settles on the player at the first turn.
    constexpr int kFrames = 420;
    const std::string png = m_folder.File("map.png");
    CChild child;
    ASSERT_TRUE(child.Start({kProgram, "--headless", "--battle", "battle1", "--frames",
                             std::to_string(kFrames), "--screenshot", png, "--data-dir", DataDir()},
                            {"DISPLAY", "WAYLAND_DISPLAY"}, Out(), Err()));
    ASSERT_EQ(child.Wait(kHangSeconds), 0) << ReadFile(Err());
    SPicture shot;
    ASSERT_TRUE(ReadPng(png, shot)) << png;
    ASSERT_EQ(shot.width, CSceneHarness::kWidth);
    ASSERT_EQ(shot.height, CSceneHarness::kHeight);

    CSceneHarness harness([](CEntityFactory& factory) { RegisterCreators(factory); }, true);
    if (!harness.HasDevice()) MF_SKIP_OR_FAIL("no headless context: " << harness.GetDeviceError());
    // As the run's option names it, before the first frame opens the logo.
    const std::string battlePath = CMapBattleScreen::ResolveBattle("battle1");
    ASSERT_FALSE(battlePath.empty());
    CMapBattleScreen::SetBattle(battlePath);
    CSceneLogo::SetFirstBattle(battlePath, 1);
    struct SDefaultBattleAfter {
        ~SDefaultBattleAfter() {
            CMapBattleScreen::SetBattle(CMapBattleScreen::kDefaultBattle);
            CSceneLogo::SetFirstBattle("", 0);
        }
    } restore;
    for (int i = 0; i < kFrames; ++i) harness.Step();
    auto* map = dynamic_cast<CBattleGameMap*>(harness.GetKernel()->GetEntity("BattleGameMap"));
    ASSERT_NE(map, nullptr) << "the run did not reach the battle";
    CBattleInfo* battle = map->GetBattle();
    ASSERT_NE(battle, nullptr);
    const auto* camera = dynamic_cast<const CEntityCamera*>(harness.GetKernel()->GetCamera());
    ASSERT_NE(camera, nullptr);
    const float pixels = static_cast<float>(CSceneHarness::kWidth) /
                         static_cast<float>(knGraphics::GetInstance()->GetLogicalWidth());

    // This run's own picture; the plates' records come from its draw.
    const CSceneHarness::SPicture mine = harness.Screenshot();
    // The HUD and the screens over the map: a probe stays where only the world shows.
    const CSceneHarness::SPicture world = harness.WorldScreenshot();
    const auto uncovered = [&](int px, int py) { return mine.At(px, py) == world.At(px, py); };
    // How far two pixels lie apart, summed over red, green and blue.
    const auto apart = [](uint32_t a, uint32_t b) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(a >> (8 * c) & 0xffu) - int(b >> (8 * c) & 0xffu));
        return d;
    };
    struct SProbe {
        const char* what;
        const char* layer;
        int x = 0;
        int y = 0;
        int tolerance = 0;
    };
    std::vector<SProbe> probes;
    const auto ground = [&](const char* what, const char* layer, float x, float y, int tolerance) {
        camera->WorldToScreen(x, y);
        probes.push_back(
            {what, layer, static_cast<int>(x * pixels), static_cast<int>(y * pixels), tolerance});
    };

    // Land and sea: of the points where the ground shows through the layers
    // above it, the one where it shows most; the demo's map has land under
    // the grid and sea along its top row of tiles, above the grid.
    const CBattleInfo::SRect& grid = battle->GetRect();
    const float left = static_cast<float>(grid.X) * 55.0f - (grid.Y % 2 == 0 ? 55.0f : 27.5f);
    const float top = static_cast<float>(grid.Y) * 48.0f - 32.0f;
    const float right = left + static_cast<float>(grid.Width) * 55.0f + 27.5f;
    const float bottom = top + static_cast<float>(grid.Height) * 48.0f + 16.0f;
    ASSERT_TRUE(map->SetLayerState("MapGroundLayer", false));
    const CSceneHarness::SPicture bare = harness.Screenshot();
    map->SetLayerState("MapGroundLayer", true);
    const auto showing = [&](const char* what, float x0, float y0, float x1, float y1, int tolerance) {
        int best = -1;
        float bx = 0.0f;
        float by = 0.0f;
        for (float y = y0; y < y1; y += 3.0f) {
            for (float x = x0; x < x1; x += 3.0f) {
                float sx = x;
                float sy = y;
                camera->WorldToScreen(sx, sy);
                const int px = static_cast<int>(sx * pixels);
                const int py = static_cast<int>(sy * pixels);
                if (px < 0 || py < 0 || px >= CSceneHarness::kWidth || py >= CSceneHarness::kHeight) continue;
                if (!uncovered(px, py)) continue;
                const uint32_t a = mine.At(px, py);
                const uint32_t b = bare.At(px, py);
                const int d = apart(a, b);
                if (d > best) {
                    best = d;
                    bx = x;
                    by = y;
                }
            }
        }
        ground(what, "MapGroundLayer", bx, by, tolerance);
    };
    showing("land", std::max(left, 62.0f), top, right, bottom, 16);
    showing("sea", left, 24.0f, right, 62.0f, 40);
    // Both sides of the border of cells 71 and 72, 20 from each centre.
    const CBattleGridInfo* west = battle->GetGrid(71);
    const CBattleGridInfo* east = battle->GetGrid(72);
    ASSERT_NE(west, nullptr);
    ASSERT_NE(east, nullptr);
    ground("border west", "MapAreaFactionBorderLayer", west->GetCenter().X + 20.0f, west->GetCenter().Y, 16);
    ground("border east", "MapAreaFactionBorderLayer", east->GetCenter().X - 20.0f, east->GetCenter().Y, 16);
    // The cloud frame, beyond the grid's left edge.
    ground("cloud", "MapCloudLayer", left - 60.0f, top + 150.0f, 24);
    // A city's plate: the left of its strength circle's ring, just below the
    // middle, on the plate that the cloud frame hides least.
    const auto* icons = dynamic_cast<const CMapBuildingIconLayer*>(map->FindLayer("MapBuildingIconLayer"));
    ASSERT_NE(icons, nullptr);
    auto* res = dynamic_cast<CCommonRes*>(harness.GetKernel()->GetResource());
    ASSERT_NE(res, nullptr);
    const knImage* circle = res->GetImage("bt15_city_circle.png");
    ASSERT_NE(circle, nullptr);
    ASSERT_TRUE(map->SetLayerState("MapBuildingIconLayer", false));
    const CSceneHarness::SPicture plain = harness.Screenshot();
    map->SetLayerState("MapBuildingIconLayer", true);
    const float k = icons->GetPlateScale();
    const float ring = circle->GetSrcW() * (20.5f / 48.0f) * 0.5f * k;
    int plates = 0;
    int shown = -1;
    for (const SBuildingIconRecord& plate : icons->GetRecords()) {
        if (!plate.showsStrength) continue;
        ++plates;
        // Either side of the ring, as the screens over the map leave one clear.
        for (const float side : {-0.966f, 0.966f}) {
            const knVec2 p = camera->GetEngineCamera(1).WorldToScreen(
                {plate.point[2] + plate.dx + ring * side, plate.h - 0.5f * k + ring * 0.259f,
                 -plate.point[1]});
            const int px = static_cast<int>(p.x * pixels);
            const int py = static_cast<int>(p.y * pixels);
            if (px < 0 || py < 0 || px >= CSceneHarness::kWidth || py >= CSceneHarness::kHeight) continue;
            if (!uncovered(px, py)) continue;
            const uint32_t a = mine.At(px, py);
            const uint32_t b = plain.At(px, py);
            const int d = apart(a, b);
            if (d > shown) {
                shown = d;
                if (!probes.empty() && std::string(probes.back().what) == "city plate") probes.pop_back();
                probes.push_back({"city plate", "MapBuildingIconLayer", px, py, 16});
            }
        }
    }
    ASSERT_GT(plates, 0) << "no city plate in view";
    // A legion's plate: its strength bar, a quarter of the way along, on the
    // legion in view that the HUD leaves clear and the bar shows most on.
    const knImage* bar = res->GetImage("bt15_troophp_fore.png");
    ASSERT_NE(bar, nullptr);
    const float s = CMapLegionLayer::GetIconScale(camera->GetZoom(), camera->GetPinchLimit());
    ASSERT_TRUE(map->SetLayerState("MapLegionModelLayer", false));
    const CSceneHarness::SPicture unmarched = harness.Screenshot();
    map->SetLayerState("MapLegionModelLayer", true);
    int legions = 0;
    int barShown = -1;
    for (CBattleLegionInfo* each : map->GetVisibleLegions()) {
        if (each->GetAreaLink() == nullptr || each->GetAreaLink()->GetStatus() != 0) continue;
        const auto* display = dynamic_cast<const CBattleLegionDisplay*>(each->GetDisplay());
        if (display == nullptr) continue;
        ++legions;
        const knVec2 p = camera->GetEngineCamera(1).WorldToScreen(
            {display->GetMapX() - 9.0f * s + 0.25f * bar->GetSrcW() * s * 0.8f,
             5.0f * s + bar->GetSrcH() * 0.8f * s * 0.25f, -10.0f - display->GetMapY()});
        const int px = static_cast<int>(p.x * pixels);
        const int py = static_cast<int>(p.y * pixels);
        if (px < 0 || py < 0 || px >= CSceneHarness::kWidth || py >= CSceneHarness::kHeight) continue;
        if (!uncovered(px, py)) continue;
        const uint32_t a = mine.At(px, py);
        const uint32_t b = unmarched.At(px, py);
        const int d = apart(a, b);
        if (d > barShown) {
            barShown = d;
            if (std::string(probes.back().what) == "legion plate") probes.pop_back();
            probes.push_back({"legion plate", "MapLegionModelLayer", px, py, 16});
        }
    }
    ASSERT_GT(legions, 0) << "no legion in view";
    // The player's first round notice covers the middle of the screen and the
    // camera sits on the player's lands: a probe whose point lies under a
    // screen or off it is left out; the ground and a legion always show.
    std::vector<SProbe> clear;
    std::string found;
    for (const SProbe& probe : probes) {
        if (probe.x < 0 || probe.x >= shot.width || probe.y < 0 || probe.y >= shot.height) continue;
        if (!uncovered(probe.x, probe.y)) continue;
        clear.push_back(probe);
        found += std::string(" ") + probe.what;
    }
    const auto find = [&clear](const std::string& what) -> const SProbe* {
        for (const SProbe& probe : clear) {
            if (what == probe.what) return &probe;
        }
        return nullptr;
    };
    for (const char* what : {"land", "sea", "legion plate"})
        ASSERT_NE(find(what), nullptr) << what << " has no point the HUD leaves clear; found" << found;

    const auto channel = [](uint32_t pixel, int c) { return static_cast<int>(pixel >> (8 * c) & 0xffu); };
    const auto shotAt = [&shot](int x, int y) {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)) * 4;
        return uint32_t(shot.rgba[i]) | uint32_t(shot.rgba[i + 1]) << 8 | uint32_t(shot.rgba[i + 2]) << 16;
    };
    const auto distance = [&](uint32_t a, uint32_t b) {
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(channel(a, c) - channel(b, c)));
        return most;
    };
    for (const SProbe& probe : clear) {
        const uint32_t child = shotAt(probe.x, probe.y);
        const uint32_t here = mine.At(probe.x, probe.y) & 0xffffffu;
        EXPECT_LE(distance(child, here), probe.tolerance) << probe.what << " at " << probe.x << "," << probe.y
                                                          << std::hex << ": " << child << " vs " << here;
        // Drawn without a frame's update, whose view refresh would show it again.
        ASSERT_TRUE(map->SetLayerState(probe.layer, false)) << probe.layer;
        const uint32_t without = harness.Screenshot().At(probe.x, probe.y) & 0xffffffu;
        map->SetLayerState(probe.layer, true);
        EXPECT_GT(distance(child, without), 24) << probe.what << ": nothing of " << probe.layer << " at "
                                                << probe.x << "," << probe.y << std::hex << ": " << child;
    }
    // The sea is blue, the land is not; the cloud frame has the battle's colour.
    const uint32_t land = shotAt(find("land")->x, find("land")->y);
    const uint32_t sea = shotAt(find("sea")->x, find("sea")->y);
    EXPECT_GT(channel(sea, 2), channel(sea, 0) + 20) << std::hex << sea;
    EXPECT_LT(channel(land, 2), channel(land, 1)) << std::hex << land;
    if (const SProbe* cloud = find("cloud")) {
        EXPECT_LE(distance(shotAt(cloud->x, cloud->y), battle->GetCloudColor() & 0xffffffu), 24)
            << std::hex << shotAt(cloud->x, cloud->y);
    }
    // Each side of the border in its own colour.
    const SProbe* westSide = find("border west");
    const SProbe* eastSide = find("border east");
    if (westSide != nullptr && eastSide != nullptr) {
        EXPECT_GT(distance(shotAt(westSide->x, westSide->y), shotAt(eastSide->x, eastSide->y)), 24);
    }
}

// The settings a run left in the data folder: the value of an int setting,
// or -1 when the file is missing or refused.
int SavedSetting(const std::string& dataDir, const char* name) {
    std::vector<unsigned char> plain;
    std::string reason;
    if (CSaveContainer::ReadSaved(dataDir + "/settings.cfg", plain, CSaveContainer::kModeAes, reason) !=
        CSaveContainer::EReadResult::kRead) {
        return -1;
    }
    CVariableTable table;
    if (table.Deserialize(plain.data(), static_cast<int>(plain.size())) < 0) return -1;
    return table.GetType(name) == CVariableTable::kTypeInt ? table.GetInt(name) : -1;
}

TEST_F(HostRunTest, AHeadlessRunSavesItsSettingsAndTheNextRunReadsThem) {
    CChild first;
    ASSERT_TRUE(first.Start({kProgram, "--headless", "--frames", "3", "--data-dir", DataDir()},
                            {"DISPLAY", "WAYLAND_DISPLAY"}, Out(), Err()));
    ASSERT_EQ(first.Wait(kHangSeconds), 0) << ReadFile(Err());
    // The first start picks the detail level, which the quit saved.
    EXPECT_EQ(SavedSetting(DataDir(), "GameEffect"), 2);

    // Settings of another run: read back, they are kept as they are.
    CVariableTable table;
    const int detail = 1;
    const int music = 13;
    table.Add("GameEffect", CVariableTable::kTypeInt, &detail);
    table.Add("MusicVol", CVariableTable::kTypeInt, &music);
    CVarSet set;
    table.Serialize(set, "GameEffect");
    table.Serialize(set, "MusicVol");
    ASSERT_TRUE(CSaveContainer::WriteFile(DataDir() + "/settings.cfg", set.GetBuffer(),
                                          static_cast<size_t>(set.GetSize()), CSaveContainer::kModeAes));
    CChild second;
    ASSERT_TRUE(second.Start({kProgram, "--headless", "--frames", "3", "--data-dir", DataDir()},
                             {"DISPLAY", "WAYLAND_DISPLAY"}, Out(), Err()));
    ASSERT_EQ(second.Wait(kHangSeconds), 0) << ReadFile(Err());
    EXPECT_EQ(SavedSetting(DataDir(), "GameEffect"), 1);
    EXPECT_EQ(SavedSetting(DataDir(), "MusicVol"), 13);
    EXPECT_FALSE(std::filesystem::exists(DataDir() + "/settings.cfg.bad"));
}

TEST_F(HostRunTest, SigtermToARunningGameQuitsThroughTheSavingPath) {
    CChild game;
    ASSERT_TRUE(game.Start({kProgram, "--headless", "--frames", "10000000", "--data-dir", DataDir()},
                           {"DISPLAY", "WAYLAND_DISPLAY"}, Out(), Err()));
    // Running once the GUI has read its layouts at start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFile(Err()).find("layouts read") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(ReadFile(Err()).find("layouts read"), std::string::npos) << ReadFile(Err());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_FALSE(std::filesystem::exists(DataDir() + "/settings.cfg"));
    kill(game.pid, SIGTERM);
    EXPECT_EQ(game.Wait(kHangSeconds), 0) << ReadFile(Err());
    EXPECT_EQ(SavedSetting(DataDir(), "GameEffect"), 2);
}

// A hostile or broken writable folder: the game still starts, with defaults,
// says what it refused, and writes nothing outside the folder.
TEST_F(HostRunTest, HostileWritableFolderStillStartsAndTouchesNothingOutside) {
    namespace fs = std::filesystem;
    const fs::path outside = m_folder.path / "outside.txt";
    const std::string png = DataDir() + "/shot.png";
    struct SCase {
        const char* what;
        std::function<void(const fs::path& data)> plant;
        const char* logged;
    };
    const SCase cases[] = {
        {"deeply nested store.json",
         [](const fs::path& data) { std::ofstream(data / "store.json") << std::string(110000, '['); },
         "store.json is damaged"},
        {"FIFO settings.cfg", [](const fs::path& data) { mkfifo((data / "settings.cfg").c_str(), 0600); },
         "settings.cfg refused (not a regular file)"},
        {"FIFO store.json", [](const fs::path& data) { mkfifo((data / "store.json").c_str(), 0600); },
         "store.json: not a regular file"},
        {"store.json linked to a device",
         [](const fs::path& data) { fs::create_symlink("/dev/zero", data / "store.json"); },
         "store.json: not a regular file"},
        {"planted temporary links",
         [&](const fs::path& data) {
             for (const char* name : {"settings.cfg.tmp", "shot.png.tmp"})
                 fs::create_symlink(outside, data / name);
         },
         nullptr},
    };
    for (const SCase& c : cases) {
        std::error_code ignored;
        fs::remove_all(DataDir(), ignored);
        fs::create_directories(DataDir());
        std::ofstream(outside, std::ios::binary) << "keep";
        c.plant(DataDir());
        CChild child;
        ASSERT_TRUE(child.Start(
            {kProgram, "--headless", "--frames", "5", "--screenshot", png, "--data-dir", DataDir()},
            {"DISPLAY", "WAYLAND_DISPLAY"}, Out(), Err()));
        // A blocked open would hang here until the wait gives up.
        EXPECT_EQ(child.Wait(kHangSeconds), 0) << c.what << "\n" << ReadFile(Err());
        if (c.logged != nullptr) {
            EXPECT_NE(ReadFile(Err()).find(c.logged), std::string::npos) << c.what;
        }
        EXPECT_EQ(ReadFile(outside.string()), "keep") << c.what;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(png))) << c.what;
    }
}

// The touches the program logged: (phase, id, x, y).
struct SLoggedTouch {
    std::string phase;
    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
};

std::vector<SLoggedTouch> LoggedTouches(const std::string& log) {
    std::vector<SLoggedTouch> touches;
    const std::regex line(R"(View: touch (began|ended) (\d+) \(([-0-9.]+), ([-0-9.]+)\))");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
        touches.push_back({(*it)[1], std::stoi((*it)[2]), std::stof((*it)[3]), std::stof((*it)[4])});
    }
    return touches;
}

// Xvfb with the display number it picked.
class CVirtualDisplay {
public:
    CChild server;
    std::string display;

    bool Start(const std::string& folder, const std::string& screen = "1600x1000x24") {
        int fds[2];
        if (pipe(fds) != 0) return false;
        if (!server.Start(
                {Shell("command -v Xvfb"), "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {},
                folder + "/xvfb.out", folder + "/xvfb.err", fds[1])) {
            return false;
        }
        close(fds[1]);
        char number[16] = {};
        size_t used = 0;
        // Xvfb writes the number and a newline once it accepts clients.
        while (used < sizeof(number) - 1) {
            const ssize_t got = read(fds[0], number + used, 1);
            if (got <= 0 || number[used] == '\n') break;
            ++used;
        }
        close(fds[0]);
        if (used == 0) return false;
        number[used] = '\0';
        display = std::string(":") + number;
        return true;
    }
};

// A battle file that is damaged, or that leaves nothing to play on, ends the
// run with 1 and the message, in a window as without one.
TEST_F(HostRunTest, ABattleThatDoesNotStartEndsTheRunWithOne) {
    const std::string junk = m_folder.File("junk.btlx");
    std::ofstream(junk, std::ios::binary) << "\xff\xff\xff\xff not a battle";
    const std::string empty = m_folder.File("empty.btlx");
    Game::ProtoBuf::BattleArgs noAreas;
    noAreas.set_version(11);
    noAreas.set_mapid(1);
    ASSERT_TRUE(CBattleFile::SaveBattle(empty, noAreas));
    for (const std::string& name : {junk, empty}) {
        CChild child;
        ASSERT_TRUE(child.Start(
            {kProgram, "--headless", "--battle", name, "--frames", "300", "--data-dir", DataDir()},
            {"DISPLAY", "WAYLAND_DISPLAY"}, Out(), Err()));
        EXPECT_EQ(child.Wait(kHangSeconds), 1) << name << ": " << ReadFile(Err());
        EXPECT_NE(ReadFile(Err()).find("does not start"), std::string::npos)
            << name << ": " << ReadFile(Err());
    }
    if (!HasProgram("Xvfb")) MF_SKIP_OR_FAIL("Xvfb is not installed");
    CVirtualDisplay xvfb;
    ASSERT_TRUE(xvfb.Start(m_folder.path.string())) << ReadFile(m_folder.File("xvfb.err"));
    CChild game;
    ASSERT_TRUE(game.Start({kProgram, "--battle", junk, "--data-dir", DataDir()},
                           {"DISPLAY=" + xvfb.display, "ASAN_OPTIONS=detect_leaks=0", "WAYLAND_DISPLAY"},
                           Out(), Err()));
    EXPECT_EQ(game.Wait(kHangSeconds), 1) << ReadFile(Err());
    EXPECT_NE(ReadFile(Err()).find("does not start"), std::string::npos) << ReadFile(Err());
}

TEST_F(HostRunTest, UnderXvfbAWindowOpensAndMouseClicksArriveAsTouches) {
    if (!HasProgram("Xvfb") || !HasProgram("xdotool")) MF_SKIP_OR_FAIL("Xvfb or xdotool is not installed");
    CVirtualDisplay xvfb;
    ASSERT_TRUE(xvfb.Start(m_folder.path.string())) << ReadFile(m_folder.File("xvfb.err"));

    CChild game;
    ASSERT_TRUE(game.Start(
        {kProgram, "--data-dir", DataDir()},
        // The X and GL libraries keep allocations past exit.
        {"DISPLAY=" + xvfb.display, "MF_LOG_LEVEL=debug", "ASAN_OPTIONS=detect_leaks=0", "WAYLAND_DISPLAY"},
        Out(), Err()));
    const std::string xdotool = "DISPLAY=" + xvfb.display + " timeout 30 xdotool ";
    const std::string window = Shell(xdotool + "search --sync --name '^Marchfield$' | head -n 1");
    ASSERT_FALSE(window.empty()) << ReadFile(Err());

    auto waitForTouches = [&](size_t count, int tries) {
        for (int i = 0; i < tries && LoggedTouches(ReadFile(Err())).size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return LoggedTouches(ReadFile(Err()));
    };
    // The window takes input once the program has set up its screen.
    for (int i = 0; i < 1500 && ReadFile(Err()).find("Window: ") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // The window's centre is the design's centre (667 x 375 units). A click
    // sent before the window is ready for input is lost: try again.
    std::vector<SLoggedTouch> touches;
    for (int attempt = 0; attempt < 5 && touches.size() < 2; ++attempt) {
        Shell(xdotool + "mousemove --window " + window + " 667 375 click 1");
        touches = waitForTouches(2, 250);
    }
    ASSERT_GE(touches.size(), 2u) << ReadFile(Err());
    ASSERT_EQ(touches.size() % 2, 0u) << ReadFile(Err());
    EXPECT_EQ(touches[0].phase, "began");
    EXPECT_EQ(touches[1].phase, "ended");
    EXPECT_EQ(touches[0].id, touches[1].id);
    EXPECT_NEAR(touches[0].x, 333.5f, 0.6f);
    EXPECT_NEAR(touches[0].y, 187.5f, 0.6f);
    const size_t base = touches.size();

    // Taller than the design aspect: bars above and below the picture.
    Shell(xdotool + "windowsize " + window + " 1000 800");
    Shell(xdotool + "sleep 0.5");
    // In the top bar: no touch.
    Shell(xdotool + "mousemove --window " + window + " 500 40 click 1");
    // The picture's top left corner, 1000 x 562.2 at y 118.9.
    Shell(xdotool + "mousemove --window " + window + " 10 130 click 1");
    touches = waitForTouches(base + 2, 1500);
    ASSERT_EQ(touches.size(), base + 2) << ReadFile(Err());
    EXPECT_EQ(touches[base].phase, "began");
    EXPECT_GT(touches[base].id, touches[0].id);
    EXPECT_NEAR(touches[base].x, 10.0f * 667.0f / 1000.0f, 1.0f);
    EXPECT_NEAR(touches[base].y, (130.0f - 118.9f) * 375.0f / 562.2f, 1.0f);

    kill(game.pid, SIGTERM);
    EXPECT_EQ(game.Wait(kHangSeconds), 0) << ReadFile(Err());
    EXPECT_NE(ReadFile(Err()).find("Window: 1334x750"), std::string::npos);
    // A window run writes no screenshot unless asked to.
    EXPECT_FALSE(std::ifstream(DataDir() + "/screenshot.png").good());
}

// A window of the game screen's size shows the game drawn into it directly; a
// window of another size shows the game's picture between black bars; back
// at its own size the window is drawn into directly again.
TEST_F(HostRunTest, UnderXvfbTheWindowShowsTheGameAtItsOwnSizeAndLetterboxed) {
    if (!HasProgram("Xvfb") || !HasProgram("xdotool")) MF_SKIP_OR_FAIL("Xvfb or xdotool is not installed");
    CVirtualDisplay xvfb;
    ASSERT_TRUE(xvfb.Start(m_folder.path.string())) << ReadFile(m_folder.File("xvfb.err"));
    CChild game;
    ASSERT_TRUE(game.Start({kProgram, "--data-dir", DataDir()},
                           {"DISPLAY=" + xvfb.display, "ASAN_OPTIONS=detect_leaks=0", "WAYLAND_DISPLAY"},
                           Out(), Err()));
    const std::string xdotool = "DISPLAY=" + xvfb.display + " timeout 30 xdotool ";
    const std::string window = Shell(xdotool + "search --sync --name '^Marchfield$' | head -n 1");
    ASSERT_FALSE(window.empty()) << ReadFile(Err());
    for (int i = 0; i < 1500 && ReadFile(Err()).find("Window: ") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(ReadFile(Err()).find("Window: 1334x750, game screen 1334x750"), std::string::npos)
        << ReadFile(Err());
    const unsigned long id = std::stoul(window);
    const auto level = [&](int x, int y) {
        uint32_t rgb = 0;
        if (!ReadWindowPixel(xvfb.display, id, x, y, rgb)) return -1;
        return static_cast<int>((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF));
    };
    // Some of the points show the game (not black) within a few seconds of frames.
    const auto shown = [&](const std::vector<std::pair<int, int>>& points) {
        for (int i = 0; i < 250; ++i) {
            for (const auto& [x, y] : points) {
                if (level(x, y) > 30) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    const std::vector<std::pair<int, int>> own = {{667, 375}, {200, 200}, {1100, 600}, {60, 700}, {1280, 60}};
    EXPECT_TRUE(shown(own)) << "a window of the game's size shows nothing";

    // Taller than the design aspect: the picture, 1000 x 562.2 at y 118.9.
    Shell(xdotool + "windowsize " + window + " 1000 800");
    Shell(xdotool + "sleep 0.5");
    EXPECT_TRUE(shown({{500, 400}, {150, 250}, {850, 550}, {500, 200}, {500, 600}}))
        << "the letterboxed picture shows nothing";
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{500, 40}, {20, 100}, {980, 760}, {500, 790}}) {
        EXPECT_EQ(level(x, y), 0) << "a bar at " << x << ", " << y;
    }

    Shell(xdotool + "windowsize " + window + " 1334 750");
    Shell(xdotool + "sleep 0.5");
    EXPECT_TRUE(shown(own)) << "the window back at the game's size shows nothing";

    kill(game.pid, SIGTERM);
    EXPECT_EQ(game.Wait(kHangSeconds), 0) << ReadFile(Err());
}

// The program's standard error, read until it holds the text past the offset;
// the offset just past it, or npos when it did not come in time.
size_t WaitForLine(const std::string& path, const std::string& text, size_t from, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        const std::string log = ReadFile(path);
        const size_t found = from <= log.size() ? log.find(text, from) : std::string::npos;
        if (found != std::string::npos) return found + text.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::string::npos;
}

// The game in a window, from its logo into the demo battle; the player's turn
// is ended by mouse clicks on the drawn buttons, through X, SDL and the
// game's touch path, and the computers take theirs before the player's next.
TEST_F(HostRunTest, UnderXvfbMouseClicksEndThePlayersTurn) {
    if (!HasProgram("Xvfb") || !HasProgram("xdotool")) MF_SKIP_OR_FAIL("Xvfb or xdotool is not installed");
    SEndTurnPoints points;
    ASSERT_TRUE(FindEndTurnPoints(points));
    CVirtualDisplay xvfb;
    ASSERT_TRUE(xvfb.Start(m_folder.path.string())) << ReadFile(m_folder.File("xvfb.err"));
    CChild game;
    ASSERT_TRUE(game.Start(
        {kProgram, "--battle", "battle1", "--data-dir", DataDir()},
        {"DISPLAY=" + xvfb.display, "MF_LOG_LEVEL=debug", "ASAN_OPTIONS=detect_leaks=0", "WAYLAND_DISPLAY"},
        Out(), Err()));
    const std::string xdotool = "DISPLAY=" + xvfb.display + " timeout 30 xdotool ";
    const std::string window = Shell(xdotool + "search --sync --name '^Marchfield$' | head -n 1");
    ASSERT_FALSE(window.empty()) << ReadFile(Err());
    // The 1334 x 750 window shows a touch point as two pixels.
    const auto click = [&](int x, int y) {
        Shell(xdotool + "mousemove --window " + window + " " + std::to_string(2 * x) + " " +
              std::to_string(2 * y) + " click 1");
    };
    // Clicks until the line comes; the game may still hold its input a while.
    const auto clickUntil = [&](int x, int y, const std::string& line, size_t from) {
        size_t at = std::string::npos;
        for (int attempt = 0; attempt < 20 && at == std::string::npos; ++attempt) {
            click(x, y);
            at = WaitForLine(Err(), line, from, 1);
        }
        return at;
    };

    size_t at = WaitForLine(Err(), "Window: 1334x750", 0, kHangSeconds);
    ASSERT_NE(at, std::string::npos) << ReadFile(Err());
    at = WaitForLine(Err(), "Battle: round 1, the turn of faction 1 (the player)", at, kHangSeconds);
    ASSERT_NE(at, std::string::npos) << ReadFile(Err());
    at = WaitForLine(Err(), "SceneBattleRound opened", at, kHangSeconds);
    ASSERT_NE(at, std::string::npos) << ReadFile(Err());
    // The round notice goes at a click beside it.
    at = clickUntil(5, 187, "SceneBattleRound closed", at);
    ASSERT_NE(at, std::string::npos) << ReadFile(Err());
    // Legions can still act: the end of the turn is asked first.
    at = clickUntil(points.endX, points.endY, "SceneConfirm opened", at);
    ASSERT_NE(at, std::string::npos) << ReadFile(Err());
    at = clickUntil(points.okX, points.okY, "SceneConfirm closed", at);
    ASSERT_NE(at, std::string::npos) << ReadFile(Err());
    const size_t computer = WaitForLine(Err(), "Battle: round 1, the turn of faction 2", at, kHangSeconds);
    EXPECT_NE(computer, std::string::npos) << ReadFile(Err());
    EXPECT_NE(WaitForLine(Err(), "Battle: round 2, the turn of faction 1 (the player)", at, kHangSeconds),
              std::string::npos)
        << ReadFile(Err());

    kill(game.pid, SIGTERM);
    EXPECT_EQ(game.Wait(kHangSeconds), 0) << ReadFile(Err());
}

// A window's first run into the demo battle keeps within the same memory as
// a headless one, on a screen too small for the game's size, where the
// window shows the game's picture letterboxed (a screenful more).
TEST_F(HostRunTest, UnderXvfbAWindowedBattlesPeakMemoryStaysWithinTheGoal) {
#ifdef __SANITIZE_ADDRESS__
    // The checked build's memory is not the game's: it plays the battle only.
    const bool budget = false;
#else
    const bool budget = true;
#endif
    if (!HasProgram("Xvfb")) MF_SKIP_OR_FAIL("Xvfb is not installed");
    CVirtualDisplay xvfb;
    ASSERT_TRUE(xvfb.Start(m_folder.path.string(), "1400x800x24")) << ReadFile(m_folder.File("xvfb.err"));
    CChild game;
    std::vector<std::string> env = FirstRun();
    env.insert(env.end(),
               {"DISPLAY=" + xvfb.display, "MF_LOG_LEVEL=debug", "ASAN_OPTIONS=detect_leaks=0", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(game.Start({kProgram, "--battle", "battle1", "--data-dir", DataDir()}, env, Out(), Err()));
    // The battle's first turn, then a few seconds of its frames.
    ASSERT_NE(WaitForLine(Err(), "the turn of faction 1", 0, kHangSeconds), std::string::npos)
        << ReadFile(Err());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(game.pid, SIGTERM);
    // The peak so far is kept by the kernel; the quit's save is read too.
    long peak = 0;
    ASSERT_EQ(game.Wait(kHangSeconds, &peak), 0) << ReadFile(Err());
    ASSERT_GT(peak, 0) << "no peak read";
    if (budget) {
        EXPECT_LE(peak, kPeakGoalKilobytes);
    }
}

// Another client destroying the window (a window manager's kill, xdotool's
// windowclose) is a quit: the game leaves through its saving path, with no X
// error ending it and no crash.
TEST_F(HostRunTest, UnderXvfbADestroyedWindowQuitsThroughTheSavingPath) {
    if (!HasProgram("Xvfb") || !HasProgram("xdotool")) MF_SKIP_OR_FAIL("Xvfb or xdotool is not installed");
    CVirtualDisplay xvfb;
    ASSERT_TRUE(xvfb.Start(m_folder.path.string())) << ReadFile(m_folder.File("xvfb.err"));
    CChild game;
    ASSERT_TRUE(game.Start(
        {kProgram, "--data-dir", DataDir()},
        {"DISPLAY=" + xvfb.display, "ASAN_OPTIONS=detect_leaks=0", "WAYLAND_DISPLAY", "MF_LOG_LEVEL"}, Out(),
        Err()));
    const std::string xdotool = "DISPLAY=" + xvfb.display + " timeout 30 xdotool ";
    const std::string window = Shell(xdotool + "search --sync --name '^Marchfield$' | head -n 1");
    ASSERT_FALSE(window.empty()) << ReadFile(Err());
    ASSERT_NE(WaitForLine(Err(), "Window: ", 0, kHangSeconds), std::string::npos) << ReadFile(Err());
    ASSERT_FALSE(std::filesystem::exists(DataDir() + "/settings.cfg"));
    Shell(xdotool + "windowclose " + window);
    EXPECT_EQ(game.Wait(kHangSeconds), 0) << ReadFile(Err());
    const std::string printed = ReadFile(Out()) + ReadFile(Err());
    EXPECT_NE(printed.find("closed by the window system"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("X Error"), std::string::npos) << printed;
    EXPECT_EQ(SavedSetting(DataDir(), "GameEffect"), 2);
}

// The connection to the display going away under a running game (a client
// killing it, the server ending) is a quit too: the game saves and exits 0,
// where Xlib alone would exit at once and the teardown after it crash.
TEST_F(HostRunTest, UnderXvfbALostDisplayQuitsThroughTheSavingPath) {
    if (!HasProgram("Xvfb") || !HasProgram("xdotool")) MF_SKIP_OR_FAIL("Xvfb or xdotool is not installed");
    for (const bool serverEnds : {false, true}) {
        SCOPED_TRACE(serverEnds ? "the server ends" : "xdotool windowkill");
        std::filesystem::remove_all(DataDir());
        std::filesystem::create_directories(DataDir());
        CVirtualDisplay xvfb;
        ASSERT_TRUE(xvfb.Start(m_folder.path.string())) << ReadFile(m_folder.File("xvfb.err"));
        CChild game;
        ASSERT_TRUE(game.Start(
            {kProgram, "--data-dir", DataDir()},
            {"DISPLAY=" + xvfb.display, "ASAN_OPTIONS=detect_leaks=0", "WAYLAND_DISPLAY", "MF_LOG_LEVEL"},
            Out(), Err()));
        const std::string xdotool = "DISPLAY=" + xvfb.display + " timeout 30 xdotool ";
        const std::string window = Shell(xdotool + "search --sync --name '^Marchfield$' | head -n 1");
        ASSERT_FALSE(window.empty()) << ReadFile(Err());
        ASSERT_NE(WaitForLine(Err(), "Window: ", 0, kHangSeconds), std::string::npos) << ReadFile(Err());
        ASSERT_FALSE(std::filesystem::exists(DataDir() + "/settings.cfg"));
        if (serverEnds) {
            kill(xvfb.server.pid, SIGTERM);
        } else {
            Shell(xdotool + "windowkill " + window);
        }
        EXPECT_EQ(game.Wait(kHangSeconds), 0) << ReadFile(Err());
        const std::string printed = ReadFile(Out()) + ReadFile(Err());
        EXPECT_NE(printed.find("connection to the display is lost"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("X connection to"), std::string::npos) << printed;
        EXPECT_EQ(SavedSetting(DataDir(), "GameEffect"), 2);
    }
}

// A window's run prints only the game's lines too: SDL, the X libraries and
// the EGL under them keep quiet.
TEST_F(HostRunTest, UnderXvfbAWindowRunPrintsOnlyTheGamesOwnLines) {
    if (!HasProgram("Xvfb")) MF_SKIP_OR_FAIL("Xvfb is not installed");
    CVirtualDisplay xvfb;
    ASSERT_TRUE(xvfb.Start(m_folder.path.string())) << ReadFile(m_folder.File("xvfb.err"));
    for (const char* drivers : {"ALSOFT_DRIVERS=null", "ALSOFT_DRIVERS=alsa"}) {
        CChild game;
        ASSERT_TRUE(game.Start(
            {kProgram, "--frames", "30", "--data-dir", DataDir()},
            {"DISPLAY=" + xvfb.display, "WAYLAND_DISPLAY", "ALSOFT_LOGLEVEL", "EGL_LOG_LEVEL", "MF_LOG_LEVEL",
             drivers, "ALSA_CONFIG_PATH=" + m_folder.File("no-alsa.conf"), "ASAN_OPTIONS=detect_leaks=0"},
            Out(), Err()));
        ASSERT_EQ(game.Wait(kHangSeconds), 0) << ReadFile(Err());
        const std::string printed = ReadFile(Out()) + ReadFile(Err());
        EXPECT_NE(printed.find("Window: "), std::string::npos) << printed;
        std::istringstream lines(printed);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(IsGameLine(line)) << drivers << ": " << line;
        }
    }
}

// Runs in a fresh child process and ends with _exit: the X and GL libraries
// keep allocations past exit that the leak checker would count. The exit
// code names the first check that failed.
void PresentIntoAWindowAndExit() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(10);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, 1000, 800, SDL_WINDOW_OPENGL);
    if (window == nullptr) _exit(11);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr || SDL_GL_MakeCurrent(window, context) != 0) _exit(12);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (width != 1000 || height != 800) _exit(13);

    knFrameBuffer picture;
    if (!picture.Create(200, 100)) _exit(14);
    glBindFramebuffer(GL_FRAMEBUFFER, picture.GetFramebuffer());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The state the drawing device would have left.
    glClearColor(0.0f, 1.0f, 0.0f, 0.0f);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glViewport(0, 0, 200, 100);

    // 200 x 100 in 1000 x 800: 1000 x 500 at y 150, bars above and below.
    const knLetterbox box = knLetterbox::Fit(1000.0f, 800.0f, 200.0f, 100.0f);
    picture.Present(width, height, box.x, box.y, box.width, box.height);

    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (bound != static_cast<GLint>(picture.GetFramebuffer())) _exit(20);
    if (clear[1] != 1.0f || !glIsEnabled(GL_SCISSOR_TEST) || !glIsEnabled(GL_BLEND)) _exit(21);
    if (viewport[2] != 200 || viewport[3] != 100) _exit(22);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    struct Probe {
        int x;
        int yFromTop;
        uint8_t red;
    };
    const Probe probes[] = {{500, 400, 255}, {2, 152, 255}, {997, 647, 255}, {500, 100, 0}, {500, 700, 0}};
    int code = 30;
    for (const Probe& probe : probes) {
        uint8_t pixel[4] = {};
        glReadPixels(probe.x, height - 1 - probe.yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        if (pixel[0] != probe.red || pixel[1] != 0 || pixel[2] != 0) {
            std::fprintf(stderr, "pixel (%d, %d) is %d %d %d\n", probe.x, probe.yFromTop, pixel[0], pixel[1],
                         pixel[2]);
            _exit(code);
        }
        ++code;
    }
    std::vector<uint8_t> pixels;
    if (!picture.ReadPixels(pixels) || pixels.size() != 200u * 100u * 4u || pixels[0] != 255 ||
        pixels[3] != 255) {
        _exit(40);
    }
    _exit(0);
}

TEST(HostPresentTest, UnderXvfbThePictureIsLetterboxedIntoTheWindow) {
    if (!HasProgram("Xvfb")) MF_SKIP_OR_FAIL("Xvfb is not installed");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this body again: it takes the parent's display.
    const bool inChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
    std::optional<CTempWritableFolder> folder;
    CVirtualDisplay xvfb;
    const char* previous = std::getenv("DISPLAY");
    const std::string saved = previous != nullptr ? previous : "";
    if (!inChild) {
        folder.emplace();
        ASSERT_TRUE(xvfb.Start(folder->path.string())) << ReadFile(folder->File("xvfb.err"));
        setenv("DISPLAY", xvfb.display.c_str(), 1);
    }
    EXPECT_EXIT(PresentIntoAWindowAndExit(), ::testing::ExitedWithCode(0), "");
    if (previous != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

}  // namespace
