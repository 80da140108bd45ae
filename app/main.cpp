#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/knLog.h"
#include "codec/DataCodec.h"
#include "file/knFileUtilsLinux.h"

namespace {

const char kUsage[] =
    "usage: marchfield [--data-dir DIR] [--help]\n"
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

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
            dataDir = argv[++i];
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
    KN_LOG_INFO("json/MapSettings.json: %d bytes", length);
    knFileUtils::DestroyInstance();
    return 0;
}
