// The sealed demo tables of the build's res/ folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/CDataSystem.h"
#include "file/knFileUtilsLinux.h"

namespace {

class DemoContentTest : public ::testing::Test {
protected:
    CDataSystem m_data;

    void SetUp() override {
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot(MF_BINARY_DIR "/res");
    }

    void TearDown() override {
        m_data.Exit(nullptr);
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot("");
    }
};

TEST_F(DemoContentTest, EveryTableFileOpens) {
    ASSERT_EQ(CDataSystem::GetJsonTables().size(), 81u);
    for (const CDataSystem::STableEntry& table : CDataSystem::GetJsonTables()) {
        const std::string name = std::string("json/") + table.name + "Settings.json";
        int length = 0;
        std::unique_ptr<char[]> text(CDataSystem::ReadDataFile(name.c_str(), &length));
        EXPECT_NE(text, nullptr) << name;
        EXPECT_GT(length, 1) << name;
    }
}

struct SRowCount {
    const char* table;
    size_t rows;
};

// After the links: City has its neutral row 0, TroopLevel the made levels 3..30 of each troop.
const SRowCount kRowCounts[] = {
    {"Map", 3},        {"Terrain", 9},       {"TerrainType", 9},  {"Facility", 5},     {"City", 7},
    {"Province", 3},   {"Country", 3},       {"Troop", 6},        {"TroopLevel", 186}, {"LegionPreset", 3},
    {"General", 8},    {"GeneralLevel", 30}, {"GeneralTitle", 5}, {"GeneralRank", 5},  {"Skill", 8},
    {"Tactic", 4},     {"Attribute", 4},     {"Name", 12},        {"Item", 8},         {"Stage", 3},
    {"StageGroup", 1}, {"Chapter", 1},
};

size_t RowCount(const CDataSystem& data, const std::string& table) {
    if (table == "Map") return data.GetMapTable().Map.size();
    if (table == "Terrain") return data.GetTerrainTable().List.size();
    if (table == "TerrainType") return data.GetTerrainTypeTable().List.size();
    if (table == "Facility") return data.GetFacilityTable().Map.size();
    if (table == "City") return data.GetCityTable().List.size();
    if (table == "Province") return data.GetProvinceTable().List.size();
    if (table == "Country") return data.GetCountryTable().Map.size();
    if (table == "Troop") return data.GetTroopTable().List.size();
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
    return 0;
}

TEST_F(DemoContentTest, InitLoadsTheFirstCampaign) {
    ASSERT_TRUE(m_data.Init(nullptr));
    for (const SRowCount& count : kRowCounts)
        EXPECT_EQ(RowCount(m_data, count.table), count.rows) << count.table;
    EXPECT_EQ(m_data.GetStageRewardTable().ByType.at(1).size(), 3u);

    std::vector<const SStageSetting*> stages;
    m_data.GetStagesOfChapter(stages, 1);
    ASSERT_EQ(stages.size(), 3u);
    for (const SStageSetting* stage : stages) {
        EXPECT_FALSE(stage->BattleFile.empty()) << stage->Id;
        EXPECT_EQ(stage->PreviewFile, stage->BattleFile);
        EXPECT_NE(m_data.GetStageTable().Map.find(stage->Id), m_data.GetStageTable().Map.end());
    }
    EXPECT_EQ(m_data.GetStageIndex(stages[2]->Id), 3);

    int land = 0;
    int sea = 0;
    for (const STroopSetting* troop : m_data.GetTroopTable().List) {
        (troop->Category == 2 ? sea : land) += 1;
        for (int level = 0; level <= 30; ++level) {
            const STroopLevelSetting* row = m_data.GetTroopSetting(troop->Id, level);
            ASSERT_NE(row, nullptr) << troop->Id;
            EXPECT_EQ(row->Level, level);
            EXPECT_EQ(row->TroopId, troop->Id);
        }
    }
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

    // Reading again after a release gives the same tables.
    m_data.Exit(nullptr);
    EXPECT_TRUE(m_data.GetTroopLevelTable().List.empty());
    ASSERT_TRUE(m_data.Init(nullptr));
    for (const SRowCount& count : kRowCounts)
        EXPECT_EQ(RowCount(m_data, count.table), count.rows) << count.table;
}

}  // namespace
