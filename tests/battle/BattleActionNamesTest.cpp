/*
 * Checks which counter names are accepted, and compares the name table with the names found in the
 * battle's own source text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "TestPaths.h"
#include "model/BattleActionNames.h"

TEST(BattleActionNamesTest, NamesAndTheirIdsAreRecognised) {
    struct SCase {
        const char* name;
        bool known;
    };
    // Some names stand alone, some need a number and SupplyTroop allows both. The number may be
    // negative, but nothing may follow it, and case matters.
    const SCase cases[] = {
        {"CaptureCity", true},        {"SupplyTroop", true},      {"SupplyTroop11101", true},
        {"UpgradeFacility3", true},   {"CreateBuilding-2", true}, {"AssignDominanceJob", true},
        {"SupplyTroop%d", false},     {"SupplyTroopX", false},    {"UpgradeFacility", false},
        {"CaptureCity2", false},      {"captureCity", false},     {"", false},
        {"CreateBuilding12a", false}, {"CreateAnyTower", true},
    };
    for (const SCase& c : cases) EXPECT_EQ(IsBattleActionName(c.name), c.known) << c.name;
}

// Every counter the battle's rules count is a name of the table, and every
// name of the table is counted somewhere: a misspelt counter never saves.
TEST(BattleActionNamesTest, TheBattleCountsExactlyTheTablesNames) {
    // Finds only a literal directly after the parenthesis or after Format(, so a name passed in a
    // variable is not seen. A format pattern is captured as written, and the table must hold the
    // same text.
    const std::regex counted(R"re(IncreaseActionCount\((?:Format\()?"([^"]+)")re");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testsupport::SourceDir() + "/battle")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        // Kept in a named string because the regex iterator points into it.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), counted); it != std::sregex_iterator();
             ++it)
            names.insert((*it)[1].str());
    }
    // As sets, repeated calls and the table's order make no difference.
    const std::set<std::string> table(GetBattleActionNames().begin(), GetBattleActionNames().end());
    EXPECT_EQ(names, table);
}
