/*
 * Checks both halves of dropping start-up code from memory: the rule that picks which mappings may
 * go, and the effect of really dropping them in the running test process. The rule is tried on
 * made-up mappings, so it needs no particular memory layout. The live test measures resident
 * memory from the process's own map list, drops the pages and measures again. It then reads
 * constants, follows pointers and calls library routines, which must behave as before.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/knCodePages.h"

namespace {

// One row of the rule's table: a label for the failure message, the mapping to judge and the
// expected answer.
struct SDropCase {
    const char* what;
    // Filled as permissions, path, resident amount and changed amount, so {"r-xp",
    // "/usr/lib/libz.so.1", 80, 4} is resident code of which a part was written to.
    knCodePages::SMapping mapping;
    bool droppable;
};

TEST(knCodePagesTest, OnlyUnchangedCodeAndReadOnlyDataFromAFileOnDiskAreDropped) {
    const SDropCase cases[] = {
        {"a library's code", {"r-xp", "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", 45000, 0}, true},
        {"the program's code", {"r-xp", "/opt/game/marchfield", 6000, 0}, true},
        {"a path with spaces", {"r-xp", "/home/a player/lib/libx.so", 8, 0}, true},
        {"code a write changed", {"r-xp", "/usr/lib/libz.so.1", 80, 4}, false},
        {"nothing resident", {"r-xp", "/usr/lib/libz.so.1", 0, 0}, false},
        {"read-only data", {"r--p", "/usr/lib/libz.so.1", 40, 0}, true},
        {"relocated read-only data", {"r--p", "/usr/lib/libz.so.1", 40, 8}, false},
        {"read-only data of a file since replaced", {"r--p", "/opt/game/marchfield (deleted)", 40, 0}, false},
        {"written data", {"rw-p", "/usr/lib/libz.so.1", 12, 12}, false},
        {"shared code", {"r-xs", "/usr/lib/libz.so.1", 40, 0}, false},
        {"anonymous memory", {"r-xp", "", 64, 0}, false},
        {"the kernel's page", {"r-xp", "[vdso]", 8, 0}, false},
        {"a memory file", {"r-xp", "/memfd:jit-code (deleted)", 64, 0}, false},
        {"a file since replaced", {"r-xp", "/opt/game/marchfield (deleted)", 6000, 0}, false},
    };
    // The rows that differ from a droppable one in a single field show which condition refuses
    // them: libz code with 4 changed is refused, and so is the same path with 0 resident.
    for (const SDropCase& c : cases) EXPECT_EQ(knCodePages::IsDroppable(c.mapping), c.droppable) << c.what;
}

// The resident kilobytes of the process's file-backed code and read-only
// data, from the same list.
long ResidentReadOnlyKilobytes() {
    std::ifstream smaps("/proc/self/smaps");
    long total = 0;
    // Carries the verdict on the latest mapping header down to the Rss line that follows it.
    bool code = false;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream fields(line);
        std::string first;
        std::string second;
        fields >> first >> second;
        // A header starts with an address range, which holds a dash, while attribute lines start
        // with a key that ends in a colon.
        if (first.find('-') != std::string::npos && first.back() != ':') {
            std::string offset, device, inode, path;
            fields >> offset >> device >> inode >> path;
            // Extraction stops at a space, so a path with spaces is cut short, but only its first
            // character matters here. Names such as [vdso] and empty paths fail that test.
            code = (second == "r-xp" || second == "r--p") && !path.empty() && path[0] == '/';
        } else if (code && first == "Rss:") {
            total += std::strtol(second.c_str(), nullptr, 10);
        }
    }
    return total;
}

// A table of constants in the program's read-only data, and one of
// pointers, which the loader's relocations wrote at start.
constexpr std::array<uint32_t, 16384> MakeConstants() {
    // 16384 entries of four bytes make 64 KiB, enough to span several pages.
    std::array<uint32_t, 16384> table{};
    uint32_t value = 2463534242u;
    for (uint32_t& entry : table) {
        value ^= value << 13;
        value ^= value >> 17;
        value ^= value << 5;
        entry = value;
    }
    return table;
}
constexpr std::array<uint32_t, 16384> kConstants = MakeConstants();
const char* const kNames[] = {"ford", "hill", "city", "wall"};

// The sum wraps modulo 2^64, and multiplying by 31 makes it depend on the order of the entries as
// well as their values.
uint64_t Checksum(const std::array<uint32_t, 16384>& table) {
    uint64_t sum = 0;
    for (const uint32_t entry : table) sum = sum * 31 + entry;
    return sum;
}

// The dropped pages come back as they were: the libraries' code runs on,
// constants read the same and relocated pointers still point at their texts.
TEST(knCodePagesTest, DroppedPagesAreGivenBackAndReadAgainUnchanged) {
    // Computed from a freshly made table, not from kConstants, and volatile so that the later
    // comparisons read a stored value.
    const volatile uint64_t expected = Checksum(MakeConstants());
    // Reading the whole table here also brings its pages into memory before the first measurement.
    ASSERT_EQ(Checksum(kConstants), expected);
    const long before = ResidentReadOnlyKilobytes();
    ASSERT_GT(before, 0) << "no read-only mapping read";
    const long dropped = knCodePages::DropStartupCode();
    EXPECT_GT(dropped, 0);
    EXPECT_LT(ResidentReadOnlyKilobytes(), before);

    // Touching the table again makes the kernel reload from the file whatever pages were dropped.
    EXPECT_EQ(Checksum(kConstants), expected);
    const std::string names = std::string(kNames[0]) + kNames[1] + kNames[2] + kNames[3];
    EXPECT_EQ(names, "fordhillcitywall");

    // Sorting, number parsing and both kinds of formatting run library code after the drop, so a
    // page that came back wrong would show up as a crash or a wrong result.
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
