#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/knLog.h"
#include "codec/DataCodec.h"
#include "file/knFileUtilsLinux.h"
#include "CEntityFactory.h"
#include "KernelRunner.h"
#include "RegisterAiCreators.h"
#include "RegisterEntityCreators.h"
#include "RegisterGuiCreators.h"
#include "RegisterNetworkCreators.h"
#include "RegisterSceneCreators.h"

namespace {

const char kUsage[] =
    "usage: marchfield [--headless] [--frames N] [--data-dir DIR] [--help]\n"
    "  --headless       run without a window\n"
    "  --frames N       run N frames, then exit\n"
    "  --data-dir DIR   keep saves and settings in DIR instead of $XDG_DATA_HOME/marchfield\n"
    "  --help           show this text\n";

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

// Frames run when no count is given: a few seconds of game time.
constexpr int kDefaultFrames = 180;

bool ParseFrameCount(const char* text, int& frames) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 10000000) return false;
    frames = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    int frames = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
            dataDir = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--headless") == 0) continue;
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            if (!ParseFrameCount(argv[++i], frames)) {
                KN_LOG_ERROR("--frames takes a whole number, not %s", argv[i]);
                return 2;
            }
            continue;
        }
        KN_LOG_ERROR("unknown or incomplete option: %s", argv[i]);
        std::fputs(kUsage, stderr);
        return 2;
    }

    knFileUtilsLinux::SetBundleRoot(FindBundleRoot());
    if (!dataDir.empty()) knFileUtilsLinux::SetWritableRoot(dataDir);
    knFileUtils::GetInstance();

    int length = 0;
    std::unique_ptr<char[]> settings(LoadEncryptedDataFile("json/MapSettings.json", &length));
    if (!settings) {
        KN_LOG_ERROR("cannot read json/MapSettings.json from the bundle at %s",
                     knFileUtilsLinux::GetBundleRoot().c_str());
        knFileUtils::DestroyInstance();
        return 1;
    }
    KN_LOG_DEBUG("json/MapSettings.json: %d bytes", length);
    settings.reset();

    // The window host is not built yet: the game always runs headless.
    if (frames < 0) {
        KN_LOG_INFO("no display host yet: running %d frames headless", kDefaultFrames);
        frames = kDefaultFrames;
    }
    CEntityFactory& factory = CEntityFactory::GetInstance();
    RegisterAiCreators(factory);
    RegisterGuiCreators(factory);
    RegisterSceneCreators(factory);
    RegisterEntityCreators(factory);
    RegisterNetworkCreators(factory);
    const int result = RunHeadlessFrames(frames);
    KN_LOG_INFO("ran %d frames", frames);
    knFileUtils::DestroyInstance();
    return result;
}
