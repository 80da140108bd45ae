#pragma once

#include <string>

#include "file/knFileUtils.h"

// The Linux form of the file utilities. The application bundle is a folder
// (by default the executable's) whose resources live under "res/"; the
// writable folder is $XDG_DATA_HOME/marchfield (~/.local/share/marchfield).
class knFileUtilsLinux : public knFileUtils {
public:
    knFileUtilsLinux() = default;
    ~knFileUtilsLinux() override = default;

    // Both roots are process-wide and set at start-up; an empty path restores
    // the default.
    static void SetBundleRoot(const std::string& path);
    static std::string GetBundleRoot();
    static void SetWritableRoot(const std::string& path);
    // The writable folder, created (mode 0700) when it does not exist yet; ""
    // when it cannot be created.
    static std::string GetWritableRoot();
    // The folder of the running executable.
    static std::string GetExecutableDir();

    // writable root + "/" + name; "" for a name that is not a safe relative path.
    std::string GetWritablePath(const std::string& name) override;
    bool IsFileExist(const std::string& path) override;
    std::string GetPathForFilename(const std::string& file, const std::string& directory) override;
    bool IsInGameFolder(const std::string& path) override;

protected:
    int OpenPathForFilename(const std::string& file, const std::string& directory, std::size_t maxSize,
                            std::size_t& size, std::string& path, bool& found) override;

private:
    // The bundle resource directory + file: under "res/" first, then at the
    // bundle root; "" when neither exists.
    static std::string FindBundleResource(const std::string& file, const std::string& directory);
};
