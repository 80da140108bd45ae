#include <google/protobuf/stubs/common.h>
#include <malloc.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "AppOptions.h"
#include "CEntityFactory.h"
#include "Game.pb.h"
#include "HeadlessHost.h"
#include "QuitSignals.h"
#include "RegisterCreators.h"
#include "StartupTrace.h"
#include "WindowHost.h"
#include "base/knLog.h"
#include "battle/CMapBattleScreen.h"
#include "codec/DataCodec.h"
#include "controller/CBattleController.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/gles2/knEglContext.h"
#include "online/CSceneLogo.h"
#include "platform/knMainQueue.h"

namespace {

// Frames run headless when no count is given: five seconds of game time,
// past the logo and the loading screen into the battle.
constexpr int kDefaultFrames = 300;
constexpr const char* kDefaultScreenshot = "screenshot.png";

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The packed res/ folder sits beside the executable in an install and one
// level up in the build tree (build/app/marchfield, build/res).
std::string FindBundleRoot() {
    const std::string exeDir = knFileUtilsLinux::GetExecutableDir();
    const std::string::size_type slash = exeDir.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : exeDir.substr(0, slash);
    for (const std::string& candidate : {exeDir, parent}) {
        if (IsDirectory(candidate + "/res")) return candidate;
    }
    return exeDir;
}

bool HasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// Headless: with no frame count the fixed one, and then a screenshot in the
// writable folder whose path goes to standard output.
int RunWithoutWindow(SAppOptions options, std::unique_ptr<knEglContext> driver = nullptr) {
    bool announce = false;
    if (options.frames < 0) {
        options.frames = kDefaultFrames;
        if (options.screenshot.empty()) {
            options.screenshot = knFileUtils::GetInstance()->GetWritablePath(kDefaultScreenshot);
            if (options.screenshot.empty()) {
                KN_LOG_ERROR("Main: no writable folder for the screenshot");
                return 1;
            }
            announce = true;
        }
    }
    const int result = RunHeadless(options.frames, options.screenshot, {}, std::move(driver));
    if (result == 0 && announce) std::printf("%s\n", options.screenshot.c_str());
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    CStartupTrace::Get().OnMain();
    // The loader, the sound and the renderer's threads would each get an
    // allocator arena of their own, every one keeping its freed blocks: two
    // arenas serve the game's few threads.
    mallopt(M_ARENA_MAX, 2);
    // A fixed trim threshold: freeing one large block (a blank glyph page, a
    // decoded image) would otherwise raise it to twice that block, and the
    // heap would keep that much freed memory resident at its top.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    knMainQueue::GetInstance().SetMainThread(std::this_thread::get_id());
    SAppOptions options;
    std::string error;
    if (!ParseAppOptions(argc, argv, options, error)) {
        KN_LOG_ERROR("Main: %s", error.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool headless = options.headless || !HasDisplay();
    // A headless run's driver loads beside the rest of the start.
    std::unique_ptr<knEglContext> driver = headless ? BeginHeadlessDriver() : nullptr;

    knFileUtilsLinux::SetBundleRoot(FindBundleRoot());
    if (!options.dataDir.empty()) knFileUtilsLinux::SetWritableRoot(options.dataDir);
    knFileUtils::GetInstance();

    int length = 0;
    std::unique_ptr<char[]> settings(LoadEncryptedDataFile("json/MapSettings.json", &length));
    if (!settings) {
        KN_LOG_ERROR("Main: cannot read json/MapSettings.json from the bundle at %s",
                     knFileUtilsLinux::GetBundleRoot().c_str());
        knFileUtils::DestroyInstance();
        return 1;
    }
    settings.reset();
    if (!options.battle.empty()) {
        const std::string battle = CMapBattleScreen::ResolveBattle(options.battle);
        if (battle.empty()) {
            std::fprintf(stderr, "marchfield: no battle \"%s\": name a battle of the game or a readable .btlx file\n",
                         options.battle.c_str());
            knFileUtils::DestroyInstance();
            return 2;
        }
        std::string named = battle;
        knFileUtils* files = knFileUtils::GetInstance();
        if (files->IsAbsolutePath(battle) || files->FullPathForFilename(battle).empty()) {
            // A battle file of the player's own, outside the game's folders:
            // the file layer reads that one file by its absolute path.
            named = std::filesystem::absolute(battle).lexically_normal().string();
            files->AllowFile(named);
        }
        // A damaged file is refused here, before any screen opens.
        Game::ProtoBuf::BattleArgs args;
        if (!CBattleController::ReadBattleArgs(named, &args)) {
            std::fprintf(stderr, "marchfield: battle \"%s\" does not start: the file cannot be read\n",
                         options.battle.c_str());
            knFileUtils::DestroyInstance();
            return 1;
        }
        CMapBattleScreen::SetBattle(named);
        CSceneLogo::SetFirstBattle(named, args.refstageid());
    }
    CEntityFactory& factory = CEntityFactory::GetInstance();
    RegisterCreators(factory);
    // Last of the shutdown's releases, once per process: the library cannot
    // be used again after it.
    factory.RegisterRelease("Protobuf", [] { google::protobuf::ShutdownProtobufLibrary(); });
    InstallQuitSignals();

    int result = 0;
    if (options.headless) {
        result = RunWithoutWindow(options, std::move(driver));
    } else if (headless) {
        std::fprintf(stderr, "marchfield: no display; running headless\n");
        result = RunWithoutWindow(options, std::move(driver));
    } else {
        SWindowRun run;
        run.frames = options.frames;
        run.screenshot = options.screenshot;
        if (RunWindow(run, result) == EWindowResult::kNoDisplay) {
            std::fprintf(stderr, "marchfield: the display cannot be used; running headless\n");
            result = RunWithoutWindow(options);
        }
    }
    // A battle that parsed but could not be built ends the run as a failure too.
    if (!options.battle.empty() && result == 0 && CBattleController::GetFailedLoads() > 0) {
        std::fprintf(stderr, "marchfield: battle \"%s\" does not start\n", options.battle.c_str());
        result = 1;
    }
    knFileUtils::DestroyInstance();
    return result;
}
