/*
 * Replaces files in one step: the data goes to a uniquely named temporary beside the target, is
 * flushed to storage, and is then renamed over it, so a reader opening the path finds the old
 * contents or the new, not a part. A temporary left by an interrupted write is recognised by its
 * name alone, so the name check must follow the pattern used to create them.
 */
#include "file/knAtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "base/knLog.h"

namespace kn {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp.";
// Must equal the width of the %016llx suffix in CreateTemporary, or leftover temporaries would no
// longer be recognised.
constexpr std::size_t kTemporaryDigits = 16;

// A single write may take fewer bytes than asked, so the loop goes on from where it stopped. A
// call interrupted by a signal is repeated.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string DirectoryOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Makes the rename itself durable, as the new name is an entry of the directory. Failures are
// ignored: the file is already in place by then.
void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new file of a unique name beside path, made by this call alone: O_EXCL
// fails on anything already there, a planted link included.
int CreateTemporary(const std::string& path, std::string& temp) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    constexpr int kAttempts = 64;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof(suffix), "%016llx", static_cast<unsigned long long>(random()));
        temp = path + std::string(kTemporaryMark) + suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name already taken is worth another try; other errors return at once with errno
        // set for the caller's log line.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size, mode_t mode) {
    if (path.empty() || path.back() == '/' || (data == nullptr && size > 0)) return false;
    struct stat target {};
    // lstat looks at a link itself, so a symbolic link is refused here and not replaced by the
    // rename. A path that does not exist yet passes.
    if (::lstat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
        KN_LOG_WARNING("File: cannot write %s: not a regular file", path.c_str());
        return false;
    }
    std::string temp;
    const int fd = CreateTemporary(path, temp);
    if (fd < 0) {
        KN_LOG_WARNING("File: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // The umask may have narrowed the mode; the caller's mode holds.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, static_cast<const unsigned char*>(data), size) &&
              ::fsync(fd) == 0;
    // Closes the descriptor whatever happened before, and counts a failed close as a failed write.
    // The rename follows only when every step succeeded, so an incomplete temporary does not
    // replace the target.
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        KN_LOG_WARNING("File: cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    SyncDirectory(DirectoryOf(path));
    return true;
}

bool IsAtomicTemporaryName(const std::string& name) {
    const std::size_t tail = kTemporaryMark.size() + kTemporaryDigits;
    // The mark and digits take 5 + 16 = 21 characters, and at least one must come before them, so
    // the shortest match has 22.
    if (name.size() <= tail || name.compare(name.size() - tail, kTemporaryMark.size(), kTemporaryMark) != 0)
        return false;
    for (std::size_t i = name.size() - kTemporaryDigits; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

int RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    // Names are collected first, so the folder is not changed while it is being read.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsAtomicTemporaryName(entry->d_name)) stale.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : stale) {
        const std::string path = folder + "/" + name;
        struct stat info {};
        // A directory or link whose name happens to match is left alone.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) {
            ++removed;
        } else {
            KN_LOG_WARNING("File: cannot remove the stale temporary %s: %s", path.c_str(), std::strerror(errno));
        }
    }
    if (removed > 0) KN_LOG_INFO("File: removed %d stale temporaries from %s", removed, folder.c_str());
    return removed;
}

}  // namespace kn
