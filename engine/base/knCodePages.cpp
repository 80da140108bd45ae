#include "base/knCodePages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/knLog.h"

namespace knCodePages {

namespace {

// A file on disk the page cache reads back: not the kernel's own pages
// ("[vdso]"), nor memory files ("/memfd:..."), nor a file since replaced.
bool IsFileOnDisk(const std::string& path) {
    constexpr const char* kDeleted = " (deleted)";
    const size_t deleted = std::char_traits<char>::length(kDeleted);
    if (path.empty() || path[0] != '/' || path.rfind("/memfd:", 0) == 0) return false;
    return path.size() < deleted || path.compare(path.size() - deleted, deleted, kDeleted) != 0;
}

// Bits of a page's entry in /proc/self/pagemap.
constexpr uint64_t kPresent = 1ull << 63;
constexpr uint64_t kSwapped = 1ull << 62;
constexpr uint64_t kFileOrShared = 1ull << 61;

// Counts the range's resident pages and those a write copied, from the
// process's page map (far cheaper than the kernel's per-mapping summary).
bool CountPages(int pagemap, uintptr_t start, uintptr_t end, SMapping& mapping) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    const size_t pages = (end - start) / static_cast<size_t>(pageSize);
    std::vector<uint64_t> entries(pages);
    const off_t at = static_cast<off_t>(start / static_cast<uintptr_t>(pageSize) * sizeof(uint64_t));
    const ssize_t wanted = static_cast<ssize_t>(pages * sizeof(uint64_t));
    if (pread(pagemap, entries.data(), static_cast<size_t>(wanted), at) != wanted) return false;
    long resident = 0;
    long copied = 0;
    for (const uint64_t entry : entries) {
        if ((entry & kPresent) != 0 && (entry & kFileOrShared) != 0) ++resident;
        // A private copy, resident or swapped out.
        if ((entry & (kPresent | kSwapped)) != 0 && (entry & kFileOrShared) == 0) ++copied;
    }
    mapping.residentKilobytes = resident * pageSize / 1024;
    mapping.anonymousKilobytes = copied * pageSize / 1024;
    return true;
}

}  // namespace

bool IsReadOnlyPrivate(const std::string& permissions) {
    return permissions == "r-xp" || permissions == "r--p";
}

bool IsDroppable(const SMapping& mapping) {
    return IsReadOnlyPrivate(mapping.permissions) && IsFileOnDisk(mapping.path) &&
           mapping.residentKilobytes > 0 && mapping.anonymousKilobytes == 0;
}

long DropStartupCode() {
    std::ifstream maps("/proc/self/maps");
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (!maps || pagemap < 0) {
        if (pagemap >= 0) close(pagemap);
        KN_LOG_DEBUG("Memory: no mapping list to read");
        return 0;
    }
    long dropped = 0;
    for (std::string line; std::getline(maps, line);) {
        // "start-end perms offset device inode   path"
        std::istringstream fields(line);
        std::string addresses;
        std::string offset;
        std::string device;
        std::string inode;
        SMapping mapping;
        fields >> addresses >> mapping.permissions >> offset >> device >> inode;
        std::getline(fields >> std::ws, mapping.path);
        const size_t dash = addresses.find('-');
        if (dash == std::string::npos || !IsReadOnlyPrivate(mapping.permissions) ||
            !IsFileOnDisk(mapping.path))
            continue;
        const uintptr_t start = std::strtoull(addresses.c_str(), nullptr, 16);
        const uintptr_t end = std::strtoull(addresses.c_str() + dash + 1, nullptr, 16);
        if (end <= start || !CountPages(pagemap, start, end, mapping) || !IsDroppable(mapping)) continue;
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0)
            dropped += mapping.residentKilobytes;
    }
    close(pagemap);
    return dropped;
}

}  // namespace knCodePages
