#include "base/knCodePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

struct SRange {
    uintptr_t start = 0;
    uintptr_t end = 0;
    SMapping mapping;
};

void DropIfUnchanged(const SRange& range, long& dropped) {
    if (range.end <= range.start || !IsDroppable(range.mapping)) return;
    if (madvise(reinterpret_cast<void*>(range.start), range.end - range.start, MADV_DONTNEED) == 0)
        dropped += range.mapping.residentKilobytes;
}

}  // namespace

bool IsDroppable(const SMapping& mapping) {
    return mapping.permissions == "r-xp" && IsFileOnDisk(mapping.path) && mapping.residentKilobytes > 0 &&
           mapping.anonymousKilobytes == 0;
}

long DropStartupCode() {
    std::ifstream smaps("/proc/self/smaps");
    if (!smaps) {
        KN_LOG_DEBUG("Memory: no mapping list to read");
        return 0;
    }
    long dropped = 0;
    SRange range;
    bool open = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.empty()) continue;
        const size_t colon = line.find(':');
        const size_t space = line.find(' ');
        // A mapping's first line starts with its address range; its fields
        // ("Rss:        12 kB") with a name and a colon.
        if (space != std::string::npos && (colon == std::string::npos || colon > space)) {
            if (open) DropIfUnchanged(range, dropped);
            range = SRange();
            std::istringstream header(line);
            std::string addresses;
            std::string offset;
            std::string device;
            std::string inode;
            header >> addresses >> range.mapping.permissions >> offset >> device >> inode;
            std::getline(header >> std::ws, range.mapping.path);
            const size_t dash = addresses.find('-');
            open = dash != std::string::npos;
            if (open) {
                range.start = std::strtoull(addresses.c_str(), nullptr, 16);
                range.end = std::strtoull(addresses.c_str() + dash + 1, nullptr, 16);
            }
        } else if (line.rfind("Rss:", 0) == 0) {
            range.mapping.residentKilobytes = std::strtol(line.c_str() + 4, nullptr, 10);
        } else if (line.rfind("Anonymous:", 0) == 0) {
            range.mapping.anonymousKilobytes = std::strtol(line.c_str() + 10, nullptr, 10);
        }
    }
    if (open) DropIfUnchanged(range, dropped);
    return dropped;
}

}  // namespace knCodePages
