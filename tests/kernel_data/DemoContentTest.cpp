// The sealed demo tables of the build's res/ folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PackedBundle.h"
#include "SourceTree.h"
#include "data/CDataSystem.h"
#include "data/EmpireTables.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/CIconDefinitions.h"
#include "defs/CMovieDefinitions.h"
#include "defs/CPolyMapDefinitions.h"
#include "defs/CRiverDefinitions.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/CStrategyDefinitions.h"

namespace {

// Reads the sealed tables and definition files through a packed bundle and checks that they open,
// have the expected sizes and agree with each other. Apart from the test that opens the raw files,
// each test calls Init and then follows ids and pointers from one table to the next. Two of them
// also Exit and Init again, to show that a second reading neither loses nor doubles rows. The last
// test compares the facility table with the string table sources, which are read from the source
// tree and not from the bundle.
class DemoContentTest : public ::testing::Test {
protected:
    // Declared ahead of m_data, so it is built first and destroyed last, and the data system never
    // outlives its bundle.
    CPackedBundle m_bundle;
    CDataSystem m_data;

    // Runs even when an ASSERT has ended the test early. It also follows the test that never calls
    // Init and the tests that have already called Exit once.
    void TearDown() override { m_data.Exit(nullptr); }
};

TEST_F(DemoContentTest, EveryTableFileOpens) {
    // The loop below only sees the entries that are listed, so the fixed count is what notices one
    // that has dropped out of the list.
    ASSERT_EQ(CDataSystem::GetJsonTables().size(), 81u);
    for (const CDataSystem::STableEntry& table : CDataSystem::GetJsonTables()) {
        const std::string name = std::string("json/") + table.name + "Settings.json";
        int length = 0;
        // The caller owns the returned array, and the unique_ptr frees it with delete[].
        std::unique_ptr<char[]> text(CDataSystem::ReadDataFile(name.c_str(), &length));
        EXPECT_NE(text, nullptr) << name;
        // An empty JSON array, "[]", is two characters long and passes; an empty or one-character
        // file does not.
        EXPECT_GT(length, 1) << name;
    }
}

struct SRowCount {
    const char* table;
    size_t rows;
};

// After the links: City has its neutral row 0, TroopLevel the made levels 3..30 of each troop.
const SRowCount kRowCounts[] = {
    {"Map", 4},        {"Terrain", 22},      {"TerrainType", 12}, {"Facility", 13},    {"City", 7},
    {"Province", 10},  {"Country", 3},       {"Troop", 8},        {"TroopLevel", 248}, {"LegionPreset", 3},
    {"General", 16},   {"GeneralLevel", 30}, {"GeneralTitle", 5}, {"GeneralRank", 5},  {"Skill", 12},
    {"Tactic", 4},     {"Attribute", 4},     {"Name", 12},        {"Item", 72},        {"Stage", 47},
    {"StageGroup", 1}, {"Chapter", 19},      {"RogueRelic", 6},
};

// A name without a branch here gives 0. No expected count is 0, so a row added to kRowCounts
// without its branch fails instead of passing unseen.
size_t RowCount(const CDataSystem& data, const std::string& table) {
    if (table == "Map") return data.GetMapTable().Map.size();
    if (table == "Terrain") return data.GetTerrainTable().List.size();
    if (table == "TerrainType") return data.GetTerrainTypeTable().List.size();
    if (table == "Facility") return data.GetFacilityTable().Map.size();
    if (table == "City") return data.GetCityTable().List.size();
    if (table == "Province") return data.GetProvinceTable().List.size();
    if (table == "Country") return data.GetCountryTable().Map.size();
    if (table == "Troop") return data.GetTroopTable().List.size();
    // Counts the made rows too: 8 troops with levels 0 to 30 give 8 * 31 = 248.
    if (table == "TroopLevel") return data.GetTroopLevelTable().List.size();
    if (table == "LegionPreset") return data.GetLegionPresetTable().Map.size();
    if (table == "General") return data.GetGeneralTable().List.size();
    if (table == "GeneralLevel") return data.GetGeneralLevelTable().Map.size();
    if (table == "GeneralTitle") return data.GetGeneralTitleTable().Map.size();
    if (table == "GeneralRank") return data.GetGeneralRankTable().Map.size();
    if (table == "Skill") return data.GetSkillTable().Map.size();
    if (table == "Tactic") return data.GetTacticTable().Map.size();
    if (table == "Attribute") return data.GetAttributeTable().Map.size();
    if (table == "Name") return data.GetNameTable().List.size();
    if (table == "Item") return data.GetItemTable().Map.size();
    if (table == "Stage") return data.GetStageTable().Map.size();
    if (table == "StageGroup") return data.GetStageGroupTable().Map.size();
    if (table == "Chapter") return data.GetChapterTable().Map.size();
    if (table == "RogueRelic") return data.GetRogueRelicTable().Map.size();
    return 0;
}

TEST_F(DemoContentTest, InitLoadsTheFirstCampaign) {
    ASSERT_TRUE(m_data.Init(nullptr));
    for (const SRowCount& count : kRowCounts)
        EXPECT_EQ(RowCount(m_data, count.table), count.rows) << count.table;
    EXPECT_EQ(m_data.GetStageRewardTable().ByType.at(1).size(), 3u);

    std::vector<const SStageSetting*> stages;
    m_data.GetStagesOfChapter(stages, 1);
    // Must stop the test on a wrong count, because stages[2] is read further down.
    ASSERT_EQ(stages.size(), 3u);
    for (const SStageSetting* stage : stages) {
        EXPECT_FALSE(stage->BattleFile.empty()) << stage->Id;
        EXPECT_EQ(stage->PreviewFile, stage->BattleFile);
        EXPECT_NE(m_data.GetStageTable().Map.find(stage->Id), m_data.GetStageTable().Map.end());
    }
    // The index counts from 1 within the chapter, so the stage at position 2 of the vector has
    // index 3.
    EXPECT_EQ(m_data.GetStageIndex(stages[2]->Id), 3);

    int land = 0;
    int sea = 0;
    for (const STroopSetting* troop : m_data.GetTroopTable().List) {
        (troop->Category == 2 ? sea : land) += 1;
        // Covers both kinds of row: the levels read from the file and those made up to 30 when the
        // tables are linked.
        for (int level = 0; level <= 30; ++level) {
            const STroopLevelSetting* row = m_data.GetTroopSetting(troop->Id, level);
            ASSERT_NE(row, nullptr) << troop->Id;
            // A row that is not null is not enough. For a level a troop lacks, GetTroopSetting can
            // hand back another row of that troop, so the level itself is compared.
            EXPECT_EQ(row->Level, level);
            EXPECT_EQ(row->TroopId, troop->Id);
        }
    }
    // The troops are split by Category, where 2 counts as sea and any other value as land. The
    // demo needs two of each.
    EXPECT_GE(land, 2);
    EXPECT_GE(sea, 2);
    EXPECT_NE(m_data.GetTroopTable().Map.find(41101), m_data.GetTroopTable().Map.end());
    EXPECT_NE(m_data.GetMapTable().Map.find(1), m_data.GetMapTable().Map.end());
    EXPECT_NE(m_data.GetTerrainTable().Map.find(1010200), m_data.GetTerrainTable().Map.end());

    // What the first battle file names: its stage, cities, generals, troops and ground.
    EXPECT_EQ(m_data.GetStageTable().Map.at(1)->BattleFile, "battle/battle1.btlx");
    for (int city : {1001, 1002, 2001, 3001}) EXPECT_TRUE(m_data.GetCityTable().Map.contains(city)) << city;
    for (int general : {1001, 1002, 1003, 2001}) EXPECT_TRUE(m_data.GetGeneralTable().Map.contains(general));
    for (int troop : {11101, 11201, 11301}) EXPECT_TRUE(m_data.GetTroopTable().Map.contains(troop)) << troop;
    const STerrainSetting* ground = m_data.GetTerrainTable().Map.at(10000);
    EXPECT_EQ(ground->Layers, std::vector<int>{0});
    EXPECT_EQ(ground->TypeId, 10000);
    // Every relic is an item the rogue HUD can show and name.
    for (const auto& [id, relic] : m_data.GetRogueRelicTable().Map) {
        // The link is only set when the item of the same id has the relic category, so a null here
        // can mean a missing item or one of the wrong kind.
        ASSERT_NE(relic->Item, nullptr) << id;
        EXPECT_EQ(relic->Item->Category, 5) << id;
    }

    // Reading again after a release gives the same tables.
    m_data.Exit(nullptr);
    // This table also holds rows made during linking, so its being empty shows that those are
    // released along with the rows read from the file.
    EXPECT_TRUE(m_data.GetTroopLevelTable().List.empty());
    // Made levels left over from the first reading would show up in the counts below as more than
    // 248 rows.
    ASSERT_TRUE(m_data.Init(nullptr));
    for (const SRowCount& count : kRowCounts)
        EXPECT_EQ(RowCount(m_data, count.table), count.rows) << count.table;
}

// Every buff id a demo table names, with the table's name.
void CollectNamedBuffs(const CDataSystem& data, std::vector<std::pair<std::string, int>>& out) {
    // Works for any table whose Map values point to rows with a BuffIds list, so the six tables
    // need no common base type.
    auto add = [&out](const char* table, const auto& rows) {
        for (const auto& entry : rows) {
            // Repeats are kept: a buff named by both a skill and a tactic gives two pairs, and a
            // missing one is then reported for each table that names it.
            for (int id : entry.second->BuffIds) out.emplace_back(table, id);
        }
    };
    add("Skill", data.GetSkillTable().Map);
    add("Tactic", data.GetTacticTable().Map);
    add("Attribute", data.GetAttributeTable().Map);
    add("Facility", data.GetFacilityTable().Map);
    add("TerrainType", data.GetTerrainTypeTable().Map);
    add("RogueRelic", data.GetRogueRelicTable().Map);
}

// What an item of each kind names: equipment and relics the row of their Id
// that links back to them, a troop piece the troop of its Id (the store takes
// its BaseId), a general's fragment the general of its Id, a blueprint the item
// it makes. Any other category is an ordinary item.
TEST_F(DemoContentTest, EveryItemsCategoryMatchesTheRowsItNames) {
    ASSERT_TRUE(m_data.Init(nullptr));
    // Collects the kinds that were really met, for the check after the loop.
    std::set<int> categories;
    for (const auto& [id, item] : m_data.GetItemTable().Map) {
        // Adds the item's id to the message of any check that fails inside this round, including
        // those that print nothing themselves.
        SCOPED_TRACE(id);
        categories.insert(item->Category);
        const auto& equipment = m_data.GetEquipmentTable().Map;
        const auto& relics = m_data.GetRogueRelicTable().Map;
        switch (item->Category) {
            case 1:
                // Has to be an ASSERT, because at() on the next line throws for a missing id.
                ASSERT_TRUE(equipment.contains(id));
                // Compares pointers, so the equipment row must link to this very item row and not
                // to an equal copy.
                EXPECT_EQ(equipment.at(id)->Item, item);
                break;
            case 2:
                EXPECT_TRUE(m_data.GetTroopTable().Map.contains(id));
                // A troop piece carries its own id twice, in Id and in BaseId, and both have to
                // lead to the same troop.
                EXPECT_EQ(item->BaseId, id);
                break;
            case 3:
                EXPECT_TRUE(m_data.GetGeneralTable().Map.contains(id));
                break;
            case 4:
                // A blueprint is the one kind checked through NextId; the other kinds find their
                // row under the item's own id.
                EXPECT_TRUE(m_data.GetItemTable().Map.contains(item->NextId));
                break;
            case 5:
                ASSERT_TRUE(relics.contains(id));
                EXPECT_EQ(relics.at(id)->Item, item);
                break;
            default:
                break;
        }
    }
    // The demo shows each kind the home page and the tips handle.
    for (int kind : {1, 2, 3, 5}) EXPECT_TRUE(categories.contains(kind)) << kind;
}

TEST_F(DemoContentTest, InitReadsTheSealedDefinitionFiles) {
    ASSERT_TRUE(m_data.Init(nullptr));

    const CBuffDefinitions& buffs = m_data.GetBuffDefinitions();
    ASSERT_FALSE(buffs.GetBuffs().empty());
    std::vector<std::pair<std::string, int>> named;
    CollectNamedBuffs(m_data, named);
    // Counts namings and not distinct buffs, since the collected pairs can repeat an id. The lower
    // bound keeps the loop below from passing on an almost empty list.
    EXPECT_GE(named.size(), 18u);
    for (const auto& [table, id] : named) EXPECT_NE(buffs.Find(id), nullptr) << table << " names buff " << id;
    EXPECT_EQ(buffs.GetBoundBuffs().size(), 4u);

    // Each display row is the display of the buff of its id.
    const auto& displays = m_data.GetBuffDisplayTable().Map;
    ASSERT_FALSE(displays.empty());
    for (const auto& [id, display] : displays) {
        // Together with the pointer check below this works from the display side: a display row
        // without a buff of its id is an error, while a buff without a display is not looked at
        // here.
        const SBuffSetting* buff = buffs.Find(id);
        ASSERT_NE(buff, nullptr) << "display row " << id;
        EXPECT_EQ(buff->Display, display) << id;
    }
    ASSERT_TRUE(displays.contains(30001));
    EXPECT_EQ(displays.at(30001)->Skel, m_data.FindSkeletonSetting("flag"));
    // The comparison above would also hold if the name were unknown and both sides were null, so
    // null is ruled out separately.
    EXPECT_NE(displays.at(30001)->Skel, nullptr);

    // Every troop finds the skeleton it names.
    for (const STroopSetting* troop : m_data.GetTroopTable().List)
        EXPECT_NE(troop->Skeleton, nullptr) << troop->Id;
    // Kept for the comparison after the second Init, which needs the exact number although the
    // check here only asks for at least 8.
    const std::size_t skeletons = m_data.GetSkeletonDefinitions().GetSettings().size();
    EXPECT_GE(skeletons, 8u);
    EXPECT_NE(m_data.FindSkeletonSetting("soldier"), nullptr);

    EXPECT_EQ(m_data.GetRiverDefinitions().GetRivers().size(), 1u);
    EXPECT_NE(m_data.GetIconDefinitions().Find("general"), nullptr);
    EXPECT_EQ(m_data.GetStrategyDefinitions().GetRoots().size(), 1u);
    EXPECT_EQ(m_data.GetStrategyDefinitions().GetSettingList().size(), 29u);
    // Asked by guidance id: 2 shares its batch with 1. Sorted because the order within a batch is
    // not part of the check.
    std::vector<int> batch = m_data.GetGuidanceBatch(2);
    std::sort(batch.begin(), batch.end());
    EXPECT_EQ(batch, (std::vector<int>{1, 2}));
    EXPECT_EQ(m_data.GetPolyMapDefinitions().GetPolygons().size(), 3u);
    EXPECT_EQ(m_data.GetPolyMapDefinitions().GetCurves().size(), 5u);
    EXPECT_TRUE(m_data.GetMovieDefinitions().GetMovies().empty());
    // The domain comes from the AI library, which this program does not link.
    EXPECT_EQ(m_data.GetBehaviorDomain(), nullptr);

    // A second reading after the release defines the same sets once.
    m_data.Exit(nullptr);
    // The reference taken at the top stays valid, because Exit empties the definition set and
    // leaves the object in place. The same reference sees the refilled set below.
    EXPECT_TRUE(buffs.GetBuffs().empty());
    ASSERT_TRUE(m_data.Init(nullptr));
    // Definitions that were added to the old ones instead of replacing them would give 2 roots
    // here.
    EXPECT_EQ(m_data.GetStrategyDefinitions().GetRoots().size(), 1u);
    EXPECT_EQ(m_data.GetSkeletonDefinitions().GetSettings().size(), skeletons);
    EXPECT_EQ(buffs.GetBoundBuffs().size(), 4u);
}

// The keys of a string table source: the text before "=" of each line.
std::set<std::string> StringKeys(const std::string& language) {
    // A file that cannot be opened is not reported here. The first getline fails and the set stays
    // empty, which the caller has to check.
    std::ifstream file(SourceContentDir() + "/config/stringtable_" + language + ".ini");
    std::set<std::string> keys;
    std::string line;
    while (std::getline(file, line)) {
        // Splits at the first "=", so "a=b=c" gives the key "a". A line without "=" or with
        // nothing before it is skipped, and blanks are not trimmed, so "a =b" gives "a " with the
        // blank.
        if (const std::size_t equals = line.find('='); equals != std::string::npos && equals > 0)
            keys.insert(line.substr(0, equals));
    }
    return keys;
}

// Every facility a city panel can describe has its text, plain and conquest,
// in every language; a city's own walls (type 10) are named by the city.
TEST_F(DemoContentTest, EveryFacilityIsDescribedInEveryLanguage) {
    ASSERT_TRUE(m_data.Init(nullptr));
    for (const char* language : {"en", "cn", "tw", "ja", "ko"}) {
        SCOPED_TRACE(language);
        const std::set<std::string> keys = StringKeys(language);
        // Turns a missing or unreadable source into one clear failure instead of three for each
        // facility.
        ASSERT_FALSE(keys.empty());
        for (const auto& [id, facility] : m_data.GetFacilityTable().Map) {
            if (facility->Type == 10) continue;
            // The two descriptions go by the facility's Id and the name below by its Type. A
            // facility with Id 7 and Type 3 would need facility_up_info_7, facility_up_info_c_7
            // and facilitys_3.
            EXPECT_TRUE(keys.contains("facility_up_info_" + std::to_string(id))) << id;
            EXPECT_TRUE(keys.contains("facility_up_info_c_" + std::to_string(id))) << id;
            EXPECT_TRUE(keys.contains("facilitys_" + std::to_string(facility->Type))) << id;
        }
    }
}

}  // namespace
