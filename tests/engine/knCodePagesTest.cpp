#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/knCodePages.h"

namespace {

struct SDropCase {
    const char* what;
    knCodePages::SMapping mapping;
    bool droppable;
};

TEST(knCodePagesTest, OnlyUnchangedCodeReadFromAFileOnDiskIsDropped) {
    const SDropCase cases[] = {
        {"a library's code", {"r-xp", "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", 45000, 0}, true},
        {"the program's code", {"r-xp", "/opt/game/marchfield", 6000, 0}, true},
        {"a path with spaces", {"r-xp", "/home/a player/lib/libx.so", 8, 0}, true},
        {"code a write changed", {"r-xp", "/usr/lib/libz.so.1", 80, 4}, false},
        {"nothing resident", {"r-xp", "/usr/lib/libz.so.1", 0, 0}, false},
        {"read-only data", {"r--p", "/usr/lib/libz.so.1", 40, 0}, false},
        {"written data", {"rw-p", "/usr/lib/libz.so.1", 12, 12}, false},
        {"shared code", {"r-xs", "/usr/lib/libz.so.1", 40, 0}, false},
        {"anonymous memory", {"r-xp", "", 64, 0}, false},
        {"the kernel's page", {"r-xp", "[vdso]", 8, 0}, false},
        {"a memory file", {"r-xp", "/memfd:jit-code (deleted)", 64, 0}, false},
        {"a file since replaced", {"r-xp", "/opt/game/marchfield (deleted)", 6000, 0}, false},
    };
    for (const SDropCase& c : cases) EXPECT_EQ(knCodePages::IsDroppable(c.mapping), c.droppable) << c.what;
}

// The resident kilobytes of the process's file-backed code, from the same list.
long ResidentCodeKilobytes() {
    std::ifstream smaps("/proc/self/smaps");
    long total = 0;
    bool code = false;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream fields(line);
        std::string first;
        std::string second;
        fields >> first >> second;
        if (first.find('-') != std::string::npos && first.back() != ':') {
            std::string offset, device, inode, path;
            fields >> offset >> device >> inode >> path;
            code = second == "r-xp" && !path.empty() && path[0] == '/';
        } else if (code && first == "Rss:") {
            total += std::strtol(second.c_str(), nullptr, 10);
        }
    }
    return total;
}

// The dropped pages come back as they were: the libraries' code runs on.
TEST(knCodePagesTest, DroppedCodeIsGivenBackAndRunsAgainUnchanged) {
    const long before = ResidentCodeKilobytes();
    ASSERT_GT(before, 0) << "no code mapping read";
    const long dropped = knCodePages::DropStartupCode();
    EXPECT_GT(dropped, 0);
    EXPECT_LT(ResidentCodeKilobytes(), before);

    std::vector<int> values = {5, 3, 9, 1};
    std::qsort(values.data(), values.size(), sizeof(int), [](const void* a, const void* b) {
        return *static_cast<const int*>(a) - *static_cast<const int*>(b);
    });
    EXPECT_EQ(values, (std::vector<int>{1, 3, 5, 9}));
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.3f", std::strtod("2.5e1", nullptr));
    EXPECT_STREQ(printed, "25.000");
    std::ostringstream stream;
    stream << std::hex << 48879;
    EXPECT_EQ(stream.str(), "beef");
}

}  // namespace
