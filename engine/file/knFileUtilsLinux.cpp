/*
 * Locates the bundle and the writable folder on Linux and resolves names inside them. A root set
 * by the program wins over the default, which comes from the executable's place or the user's
 * environment. Relative names are tried under the bundle's res/ and then at its root, and absolute
 * directories are used as they are; testing and opening keep the same order so that they agree on
 * the file. Asking for the writable root also creates the folder. One mutex guards both roots,
 * another the record of swept folders.
 */
#include "file/knFileUtilsLinux.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "base/knLog.h"
#include "file/knAtomicFile.h"
#include "file/knRegularFile.h"

namespace {

std::mutex g_rootsMutex;
std::string g_bundleRoot;
std::string g_writableRoot;
// The writable folders already opened by this process, each swept once.
std::mutex g_sweptMutex;
std::set<std::string> g_sweptRoots;

// stat follows links, so a link to a regular file counts as one.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string DefaultWritableRoot() {
    // Relative values are to be ignored, as the XDG base directory rules say.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/marchfield";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        // Without an absolute HOME the password database is asked; a user without an entry there
        // leaves home null, and the result is "".
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') return {};
    return std::string(home) + "/.local/share/marchfield";
}

// mkdir -p; every folder made here is private to the user.
bool MakeDirectories(const std::string& path) {
    // Makes each prefix in turn: "/a/b/c" gives "/a", "/a/b", "/a/b/c". The search starts at 1 to
    // pass the leading slash, and the round that finds no further slash takes the whole path.
    for (std::string::size_type slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            KN_LOG_WARNING("File: cannot create folder %s: %s", part.c_str(), std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) break;
    }
    // EEXIST was accepted above, but it is also reported when a plain file has the name, so the
    // end result must be checked to be a folder.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void knFileUtilsLinux::SetBundleRoot(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_rootsMutex);
    g_bundleRoot = path;
}

std::string knFileUtilsLinux::GetBundleRoot() {
    {
        std::lock_guard<std::mutex> lock(g_rootsMutex);
        if (!g_bundleRoot.empty()) return g_bundleRoot;
    }
    return GetExecutableDir();
}

void knFileUtilsLinux::SetWritableRoot(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_rootsMutex);
    g_writableRoot = path;
}

std::string knFileUtilsLinux::GetWritableRoot() {
    std::string root;
    {
        // Only the copy is made under the lock; the folder work below runs without it.
        std::lock_guard<std::mutex> lock(g_rootsMutex);
        root = g_writableRoot;
    }
    if (root.empty()) root = DefaultWritableRoot();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root.empty() || !MakeDirectories(root)) return {};
    {
        // A write killed midway leaves its temporary: the first open of the
        // folder clears them, before this process writes anything there.
        std::lock_guard<std::mutex> lock(g_sweptMutex);
        // The insert succeeds only the first time. The sweep runs under the lock, so a second
        // thread cannot get the folder and start writing while temporaries are still being
        // removed. Trailing slashes are already gone, so "/s" and "/s/" count as one folder.
        if (g_sweptRoots.insert(root).second) kn::RemoveStaleTemporaries(root);
    }
    return root;
}

std::string knFileUtilsLinux::GetExecutableDir() {
    char path[4096];
    // readlink writes no terminator, so one byte is kept back for it.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return ".";
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return ".";
    if (slash == path) return "/";
    *slash = '\0';
    return path;
}

std::string knFileUtilsLinux::GetWritablePath(const std::string& name) {
    // An empty name is let through and gives the folder itself with a '/' at the end.
    if (!name.empty() && !IsSafeRelativePath(name)) {
        KN_LOG_WARNING("File: writable file name refused: %s", name.c_str());
        return {};
    }
    const std::string root = GetWritableRoot();
    if (root.empty()) return {};
    return root + "/" + name;
}

bool knFileUtilsLinux::IsFileExist(const std::string& path) {
    if (path.empty()) return false;
    if (path[0] == '/') return IsRegularFile(path);
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return !FindBundleResource(path, "").empty();
    return !FindBundleResource(path.substr(slash + 1), path.substr(0, slash + 1)).empty();
}

std::string knFileUtilsLinux::GetPathForFilename(const std::string& file, const std::string& directory) {
    if (!directory.empty() && directory[0] == '/') {
        const std::string path = JoinPath(directory, file);
        return IsRegularFile(path) ? path : std::string();
    }
    return FindBundleResource(file, directory);
}

bool knFileUtilsLinux::IsInGameFolder(const std::string& path) {
    if (knFileUtils::IsInGameFolder(path)) return true;
    // The root is worked out here rather than with GetWritableRoot, so that a mere test of a path
    // neither creates the folder nor sweeps it.
    std::string writable;
    {
        std::lock_guard<std::mutex> lock(g_rootsMutex);
        writable = g_writableRoot;
    }
    if (writable.empty()) writable = DefaultWritableRoot();
    for (std::string root : {GetBundleRoot(), writable}) {
        while (!root.empty() && root.back() == '/') root.pop_back();
        // The character behind the root must be a '/': with the root "/g/save", "/g/save/a"
        // matches but "/g/save2/a" does not. A root of "/" is stripped to nothing and matches no
        // path.
        if (!root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
            path[root.size()] == '/')
            return true;
    }
    return false;
}

std::string knFileUtilsLinux::FindBundleResource(const std::string& file, const std::string& directory) {
    if (file.empty()) return {};
    const std::string root = GetBundleRoot();
    const std::string relative = JoinPath(directory, file);
    const std::string inRes = JoinPath(root, "res/" + relative);
    if (IsRegularFile(inRes)) return inRes;
    const std::string atRoot = JoinPath(root, relative);
    return IsRegularFile(atRoot) ? atRoot : std::string();
}

int knFileUtilsLinux::OpenPathForFilename(const std::string& file, const std::string& directory,
                                          std::size_t maxSize, std::size_t& size, std::string& path,
                                          bool& found) {
    size = 0;
    found = false;
    if (file.empty()) return -1;
    if (!directory.empty() && directory[0] == '/') {
        path = JoinPath(directory, file);
        return kn::OpenRegularFileIfPresent(path, maxSize, size, found);
    }
    // The places of FindBundleResource: under res/ first, then at the root.
    const std::string root = GetBundleRoot();
    const std::string relative = JoinPath(directory, file);
    path = JoinPath(root, "res/" + relative);
    const int fd = kn::OpenRegularFileIfPresent(path, maxSize, size, found);
    // A file under res/ that was refused also stops here, so the one at the root is tried only
    // when res/ holds none.
    if (found) return fd;
    path = JoinPath(root, relative);
    return kn::OpenRegularFileIfPresent(path, maxSize, size, found);
}
