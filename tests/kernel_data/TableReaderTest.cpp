// The common reader: member kinds, reward lists, bad files and repeated keys.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/EmpireTables.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/RewardTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "kernel_data/TableBundle.h"

namespace {

// Builds one row per value with Ids counted from 1. A value is inserted as raw JSON, so strings
// must bring their own quotes. For GridRows with "7" and an empty value the rows are {"Id": 1,
// "GridRows": 7} and {"Id": 2}.
std::string Rows(const std::string& member, const std::vector<std::string>& values) {
    std::string json = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) json += ",";
        json += "{\"Id\": " + std::to_string(i + 1);
        if (!values[i].empty()) json += ", \"" + member + "\": " + values[i];
        json += "}";
    }
    return json + "]";
}

struct SIntCase {
    const char* json;  // "" leaves the member out
    int expected;
};

// Text is read up to its first character that is no digit, so "12abc" gives 12. A number beyond
// the int range or with a fraction gives 0; it is neither clamped nor rounded.
const SIntCase kIntCases[] = {
    {"7", 7},          {"\"42\"", 42},
    {"\"12abc\"", 12}, {"\"x\"", 0},
    {"3000000000", 0}, {"2.5", 0},
    {"true", 0},       {"null", 0},
    {"[1]", 0},        {"-2147483648", INT_MIN},
    {"", 0},           {"2147483647", INT_MAX},
};

struct SFloatCase {
    const char* json;
    float expected;
};

// Whole numbers are accepted for a float member, even 3000000000, which an int member reads as 0.
// Numbers in text are converted too.
const SFloatCase kFloatCases[] = {
    {"6", 6.0f},      {"-2", -2.0f},   {"3000000000", 3e9f}, {"1.0", 1.0f},  {"\"1.5\"", 1.5f},
    {"2.5e1", 25.0f}, {"-0.5", -0.5f}, {"true", 0.0f},       {"null", 0.0f}, {"", 0.0f},
};

struct SBoolCase {
    const char* json;
    bool expected;
};

// Only the JSON literal true counts. The number 1 and the text "true" read as false.
const SBoolCase kBoolCases[] = {
    {"true", true}, {"false", false}, {"1", false}, {"\"true\"", false}, {"", false}};

class TableReaderTest : public DataTablesTest {};

TEST_F(TableReaderTest, MemberKindsReadWithTheirDefaults) {
    std::vector<std::string> ints;
    for (const SIntCase& c : kIntCases) ints.emplace_back(c.json);
    Load("Map", Rows("GridRows", ints));
    for (size_t i = 0; i < std::size(kIntCases); ++i) {
        SCOPED_TRACE(kIntCases[i].json);
        // Case i stands under Id i + 1, because Rows counts its Ids from 1.
        EXPECT_EQ(m_data.GetMapTable().Map.at(static_cast<int>(i) + 1)->GridRows, kIntCases[i].expected);
    }
    // The next load uses the same Ids again. Releasing the table first makes sure that the rows
    // checked next come from that load.
    m_data.ReleaseTable<SMapTable>();

    std::vector<std::string> floats;
    for (const SFloatCase& c : kFloatCases) floats.emplace_back(c.json);
    Load("Map", Rows("GroundScale", floats));
    for (size_t i = 0; i < std::size(kFloatCases); ++i) {
        SCOPED_TRACE(kFloatCases[i].json);
        EXPECT_FLOAT_EQ(m_data.GetMapTable().Map.at(static_cast<int>(i) + 1)->GroundScale,
                        kFloatCases[i].expected);
    }
    m_data.ReleaseTable<SMapTable>();

    std::vector<std::string> bools;
    for (const SBoolCase& c : kBoolCases) bools.emplace_back(c.json);
    Load("Map", Rows("SeaWaveVisible", bools));
    for (size_t i = 0; i < std::size(kBoolCases); ++i) {
        SCOPED_TRACE(kBoolCases[i].json);
        EXPECT_EQ(m_data.GetMapTable().Map.at(static_cast<int>(i) + 1)->SeaWaveVisible,
                  kBoolCases[i].expected);
    }
}

TEST_F(TableReaderTest, MembersInAnyOrderTheFirstOfARepeatedNameCounts) {
    // The second record has GridRows twice, 5 and then 6, and keeps 5. The fourth has names that
    // are longer or shorter than GridRows, and neither may match it.
    Load("Map",
         "[{\"Id\": 1, \"GridCols\": 4, \"GridRows\": 3},"
         " {\"GridRows\": 5, \"Other\": 9, \"GridRows\": 6, \"Id\": 2, \"gridcols\": 7},"
         " {\"GridCols\": 8, \"Id\": 3, \"GridCols\": 1, \"GridRows\": 2},"
         " [1, 2], 5,"
         " {\"Id\": 4, \"GridRowsX\": 1, \"Grid\": 2}]");
    const auto& map = m_data.GetMapTable().Map;
    // The two records that are no objects share key 0, which together with Ids 1 to 4 makes five
    // entries out of six records.
    ASSERT_EQ(map.size(), 5u) << "the two records that are no objects read as Id 0";
    EXPECT_EQ(map.at(1)->GridCols, 4);
    EXPECT_EQ(map.at(1)->GridRows, 3);
    EXPECT_EQ(map.at(2)->GridRows, 5);
    EXPECT_EQ(map.at(2)->GridCols, 0) << "names match with their case";
    EXPECT_EQ(map.at(3)->GridCols, 8);
    EXPECT_EQ(map.at(3)->GridRows, 2);
    EXPECT_EQ(map.at(4)->GridRows, 0);
    EXPECT_EQ(map.at(0)->GridRows, 0);
}

TEST_F(TableReaderTest, StringsAndListsTakeOnlyTheirOwnKind) {
    // Nothing is converted between kinds: the number 5 does not become text, the text "1,2" is not
    // split into a list, and the single number 3 does not become a list of one.
    Load("Terrain", R"([{"Id": 1, "Icon": "a.png", "Layers": [0, 2], "CityPhoto": 5, "Styles": "1,2"},
                        {"Id": 2, "Icon": null, "Layers": 3}])");
    const STerrainSetting* first = m_data.GetTerrainTable().Map.at(1);
    EXPECT_EQ(first->Icon, "a.png");
    EXPECT_EQ(first->Layers, (std::vector<int>{0, 2}));
    EXPECT_EQ(first->CityPhoto, "");
    EXPECT_TRUE(first->Styles.empty());
    const STerrainSetting* second = m_data.GetTerrainTable().Map.at(2);
    EXPECT_EQ(second->Icon, "");
    EXPECT_TRUE(second->Layers.empty());
}

struct SRewardCase {
    const char* json;
    int counter1;
    int counter2;
    size_t items;
};

const SRewardCase kRewardCases[] = {
    {"[1, 100, 1, 50]", 150, 0, 0}, {"[]", 0, 0, 0},        {"[1, 100, 2]", 100, 0, 0},
    {"[1001, 3, 2, 7]", 0, 7, 1},   {"\"1,100\"", 0, 0, 0}, {"", 0, 0, 0},
};

TEST_F(TableReaderTest, RewardListsFillTheBag) {
    std::vector<std::string> values;
    for (const SRewardCase& c : kRewardCases) values.emplace_back(c.json);
    // A list inside quotes gives an empty bag here, since the reader takes reward pairs only from
    // a JSON array.
    Load("DailyReward", Rows("RewardNums", values));
    const auto& rows = m_data.GetDailyRewardTable().List;
    // The cases are matched to the rows by position in List, so the counts must agree before the
    // loop.
    ASSERT_EQ(rows.size(), std::size(kRewardCases));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(kRewardCases[i].json);
        EXPECT_EQ(rows[i]->RewardNums.GetCounter(1), kRewardCases[i].counter1);
        EXPECT_EQ(rows[i]->RewardNums.GetCounter(2), kRewardCases[i].counter2);
        EXPECT_EQ(rows[i]->RewardNums.Items.size(), kRewardCases[i].items);
    }
}

struct SGroupedCase {
    const char* json;
    std::vector<int> counter1;  // one per bag
};

// Type 0 starts a new bag and its amount is not used; an empty list gives no bag at all.
const SGroupedCase kGroupedCases[] = {
    {"[1, 100, 0, 0, 2, 5]", {100, 0}}, {"[]", {}},
    {"[0, 0, 1, 5]", {0, 5}},           {"[1, 100, 0, 0, 1, 200, 0, 0, 1, 300]", {100, 200, 300}},
    {"[1, 100, 0, 9]", {100, 0}},       {"[1, 100, 0]", {100}},
};

// In [1, 100, 0, 9] the 0 opens a second, empty bag and the 9 is ignored. In [1, 100, 0] the last
// 0 has no partner, so the pair is incomplete and no second bag is opened.
TEST_F(TableReaderTest, GroupedRewardListsSplitAtTypeZero) {
    std::string json = "[";
    for (size_t i = 0; i < std::size(kGroupedCases); ++i) {
        if (i > 0) json += ",";
        json += "{\"Id\": " + std::to_string(i + 1) + ", \"RewardNums\": " + kGroupedCases[i].json + "}";
    }
    Load("Stage", json + "]");
    for (size_t i = 0; i < std::size(kGroupedCases); ++i) {
        SCOPED_TRACE(kGroupedCases[i].json);
        const auto& bags = m_data.GetStageTable().Map.at(static_cast<int>(i) + 1)->RewardNums;
        ASSERT_EQ(bags.size(), kGroupedCases[i].counter1.size());
        for (size_t b = 0; b < bags.size(); ++b)
            EXPECT_EQ(bags[b].GetCounter(1), kGroupedCases[i].counter1[b]);
    }
    // The 5 of type 2 follows the split, so it must be in the second bag of the first case.
    EXPECT_EQ(m_data.GetStageTable().Map.at(1)->RewardNums[1].GetCounter(2), 5);
}

struct SBadFileCase {
    const char* what;
    std::vector<unsigned char> bytes;  // empty: no file at all
};

// Works on a copy and returns it. XOR with a value other than zero is certain to change the byte,
// whatever it was. The position must lie inside the data.
std::vector<unsigned char> Tampered(std::vector<unsigned char> bytes, size_t at) {
    bytes[at] ^= 0x5a;
    return bytes;
}

std::vector<unsigned char> Plain(const std::string& text) { return {text.begin(), text.end()}; }

TEST_F(TableReaderTest, ABadFileEmptiesOnlyItsTable) {
    const std::string troops = R"([{"Id": 11101, "Mobility": 3}])";
    // The first four sealed cases unseal properly and fail on their content. The next two change a
    // single byte of a sealed file. The trailing spaces in the last case make the plain text
    // longer, to set it apart from the file that is too short.
    const SBadFileCase cases[] = {
        {"missing", {}},
        {"not JSON", CTableBundle::Seal("[{\"Id\": 11101,")},
        {"root object", CTableBundle::Seal(R"({"Id": 11101})")},
        {"root number", CTableBundle::Seal("42")},
        {"empty text", CTableBundle::Seal("")},
        {"digest changed", Tampered(CTableBundle::Seal(troops), 3)},
        {"cipher changed", Tampered(CTableBundle::Seal(troops), 24)},
        {"too short", Plain("[1]")},
        {"not sealed", Plain(troops + std::string(64, ' '))},
    };
    for (const SBadFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own bundle and data system, so no rows carry over from the case
        // before.
        CTableBundle bundle;
        if (!c.bytes.empty()) bundle.WriteRaw(CTableBundle::FileOf("Troop"), c.bytes);
        bundle.WriteTable("Item", R"([{"Id": 1001}, {"Id": 1002}])");
        bundle.WriteTable("Skill", R"([{"Id": 5, "Level": 2}])");
        CDataSystem data;
        // Init returns true even with a bad table, so its result does not tell whether each table
        // was read.
        EXPECT_TRUE(data.Init(nullptr));
        EXPECT_TRUE(data.GetTroopTable().Map.empty());
        EXPECT_TRUE(data.GetTroopTable().List.empty());
        EXPECT_EQ(data.GetTroopSetting(11101, 0), nullptr);
        EXPECT_EQ(data.GetItemTable().Map.size(), 2u);
        EXPECT_EQ(data.GetSkillTable().Map.at(5)->Level, 2);
        data.Exit(nullptr);
    }
}

TEST_F(TableReaderTest, RepeatedKeysKeepTheLastRowExceptWhereTablesSayOtherwise) {
    // Two rows share Id 5 and the icon "x". Both lookups point to the later one, while List keeps
    // all three rows in file order.
    Load("Terrain", R"([{"Id": 5, "Tag": 1, "Icon": "x"}, {"Id": 5, "Tag": 2, "Icon": "x"}, {"Tag": 3}])");
    const STerrainTable& terrain = m_data.GetTerrainTable();
    EXPECT_EQ(terrain.Map.at(5)->Tag, 2);
    ASSERT_EQ(terrain.List.size(), 3u);
    EXPECT_EQ(terrain.List[0]->Tag, 1);
    EXPECT_EQ(terrain.ByIcon.at("x")->Tag, 2);
    EXPECT_EQ(terrain.Map.at(0)->Tag, 3);  // a row without Id stands under 0

    Load("Fetter", R"([{"Id": 3, "GeneralIds": [1]}, {"Id": 3, "GeneralIds": [2]}])");
    EXPECT_EQ(m_data.GetFetterTable().Map.at(3)->GeneralIds, std::vector<int>{2});

    // The first row of an Id stays in these two.
    Load("TimeGiveShopItem", R"([{"Id": 1, "GiveItemId": 7, "CostItemId": 10},
                                 {"Id": 1, "GiveItemId": 7, "CostItemId": 11}])");
    const STimeGiveShopItemTable& shop = m_data.GetTimeGiveShopItemTable();
    EXPECT_EQ(shop.Map.at(1)->CostItemId, 10);
    // The list by GiveItemId holds both rows, although the map refused the second one.
    EXPECT_EQ(shop.ByGiveItemId.at(7).size(), 2u);

    Load("ExpeditionHeraldic", R"([{"Id": 4, "Level": 1}, {"Id": 4, "Level": 2}])");
    EXPECT_EQ(m_data.GetExpeditionHeraldicTable().Map.at(4)->Level, 1);
    // Here the second row is not kept at all, so one row is owned.
    EXPECT_EQ(m_data.GetExpeditionHeraldicTable().Owned.size(), 1u);

    // BuffPool replaces and frees the earlier row.
    Load("BuffPool", R"([{"Id": 9, "BuffIds": [1]}, {"Id": 9, "BuffIds": [2]}])");
    ASSERT_EQ(m_data.GetBuffPoolTable().Map.size(), 1u);
    EXPECT_EQ(m_data.GetBuffPoolTable().Map.at(9)->BuffIds, std::vector<int>{2});
}

TEST_F(TableReaderTest, TimeGiveShopItemReaderStartsFromEmpty) {
    Load("TimeGiveShopItem", R"([{"Id": 1, "GiveItemId": 7}])");
    // The second load does not add to the first. If it did, the map would hold two rows and item 7
    // would list both.
    Load("TimeGiveShopItem", R"([{"Id": 2, "GiveItemId": 7}])");
    EXPECT_EQ(m_data.GetTimeGiveShopItemTable().Map.size(), 1u);
    EXPECT_EQ(m_data.GetTimeGiveShopItemTable().ByGiveItemId.at(7).size(), 1u);
}

TEST_F(TableReaderTest, InitWithoutAnyFileLeavesEveryTableEmpty) {
    EXPECT_TRUE(m_data.Init(nullptr));
    EXPECT_TRUE(m_data.GetCityTable().List.empty());  // no text, so no city 0 either
    EXPECT_TRUE(m_data.GetTroopLevelTable().List.empty());
    EXPECT_EQ(m_data.GetStageIndex(1), 0);
    EXPECT_EQ(m_data.FindStageReward(101), nullptr);
    EXPECT_EQ(m_data.GetMaxGeneralLevel(), 0);
    EXPECT_TRUE(m_data.GetGuidanceBatch(1).empty());
    // Even with an empty item table the lookup makes a row, so callers get no null for a positive
    // Id.
    const SItemSetting* item = m_data.GetItemSetting(5);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Index, 5);
}

// The fixture's TearDown depends on this: it calls Exit in tests that never ran Init, and once
// more in tests that have already called Exit.
TEST(CDataSystemLifecycleTest, ExitOnANeverInitialisedSystemIsHarmless) {
    CDataSystem data;
    EXPECT_TRUE(data.Exit(nullptr));
    EXPECT_TRUE(data.Exit(nullptr));
}

}  // namespace
