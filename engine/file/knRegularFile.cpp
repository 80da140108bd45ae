#include "file/knRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/knLog.h"

namespace kn {

namespace {

// found is false for a path that holds no file, or none that may be read
// (quiet: missing or not regular); true when the path names a file, and
// then -1 means it was refused with a warning.
int OpenChecked(const std::string& path, std::size_t maxSize, std::size_t& size, bool& found, bool quiet) {
    size = 0;
    found = false;
    if (path.empty() || path.find('\0') != std::string::npos) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            if (!quiet) KN_LOG_DEBUG("File: no file %s", path.c_str());
            return -1;
        }
        const int error = errno;
        // Rare: what will not open may still be no regular file (a socket), which a search passes by.
        struct stat info {};
        if (quiet && (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))) return -1;
        found = true;
        KN_LOG_WARNING("File: cannot read %s: %s", path.c_str(), std::strerror(error));
        return -1;
    }
    struct stat info {};
    const char* refusal = nullptr;
    if (::fstat(fd, &info) != 0) {
        refusal = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        if (quiet) {
            ::close(fd);
            return -1;
        }
        refusal = "not a regular file";
    } else if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxSize) {
        refusal = "too large";
    }
    found = true;
    if (refusal != nullptr) {
        KN_LOG_WARNING("File: cannot read %s: %s", path.c_str(), refusal);
        ::close(fd);
        return -1;
    }
    size = static_cast<std::size_t>(info.st_size);
    return fd;
}

}  // namespace

int OpenRegularFile(const std::string& path, std::size_t maxSize, std::size_t& size) {
    bool found = false;
    return OpenChecked(path, maxSize, size, found, false);
}

int OpenRegularFileIfPresent(const std::string& path, std::size_t maxSize, std::size_t& size, bool& found) {
    return OpenChecked(path, maxSize, size, found, true);
}

bool ReadExactly(int fd, void* buffer, std::size_t size) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::read(fd, out, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool ReadRegularFile(const std::string& path, std::size_t maxSize, std::string& bytes) {
    bytes.clear();
    std::size_t size = 0;
    const int fd = OpenRegularFile(path, maxSize, size);
    if (fd < 0) return false;
    bytes.resize(size);
    const bool ok = ReadExactly(fd, bytes.data(), size);
    ::close(fd);
    if (!ok) {
        KN_LOG_WARNING("File: cannot read %s: short read", path.c_str());
        bytes.clear();
    }
    return ok;
}

}  // namespace kn
