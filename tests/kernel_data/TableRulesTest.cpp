// Each table's own reading rules.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/ConquestTables.h"
#include "data/EmpireTables.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/RewardTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "defs/SSkeletonSetting.h"
#include "kernel_data/TableBundle.h"

namespace {

// Tests feed a table as inline JSON through Load and inspect the rows through m_data, both
// inherited. Where a test loads the same table a second time it calls ReleaseTable first, so that
// rows of the earlier text cannot satisfy the later checks.
class TableRulesTest : public DataTablesTest {
protected:
    // Reads a skeleton file that defines just the named setting.
    void AddSkeleton(const std::string& name) {
        // The name is pasted into the XML without escaping, so it must not hold quotes, angle
        // brackets or ampersands.
        const std::string xml = "<skeletons><skeleton name=\"" + name + "\"/></skeletons>";
        // One extra byte leaves room for the terminating zero, which the copy below takes along.
        // The buffer is then handed over by move and must not be used here afterwards.
        auto text = std::make_unique<char[]>(xml.size() + 1);
        std::memcpy(text.get(), xml.c_str(), xml.size() + 1);
        m_data.LoadSkeletonSettings(std::move(text));
    }
};

// Accepts a range of row pointers that have an Id. Order and duplicates are kept, so comparing the
// result checks the order of the rows as well as which ones are there.
std::vector<int> Ids(const auto& rows) {
    std::vector<int> ids;
    for (const auto* row : rows) ids.push_back(row->Id);
    return ids;
}

TEST_F(TableRulesTest, TerrainScaleAndChildren) {
    // Scales of 0, -1 and a missing one are all read as 1, while 1.5 is kept. Row 4 has parent 0
    // and row 5 names parent 99, which has no row; neither may disturb the child lists.
    Load("Terrain", R"([{"Id": 1, "Scale": 0.0}, {"Id": 2, "Scale": -1.0, "ParentId": 1},
                        {"Id": 3, "ParentId": 1}, {"Id": 4, "Scale": 1, "ParentId": 0},
                        {"Id": 5, "Scale": 1.5, "ParentId": 99}])");
    const auto& map = m_data.GetTerrainTable().Map;
    for (int id : {1, 2, 3, 4}) EXPECT_FLOAT_EQ(map.at(id)->Scale, 1.0f) << id;
    EXPECT_FLOAT_EQ(map.at(5)->Scale, 1.5f);
    // The set makes the check independent of the order of the children. The size check that
    // follows catches a child entered twice, which the set would hide.
    EXPECT_EQ(std::set<int>(map.at(1)->ChildIds.begin(), map.at(1)->ChildIds.end()), (std::set<int>{2, 3}));
    EXPECT_EQ(map.at(1)->ChildIds.size(), 2u);
    EXPECT_TRUE(map.at(4)->ChildIds.empty());
    EXPECT_TRUE(m_data.GetTerrainTable().ByIcon.empty());
}

TEST_F(TableRulesTest, FacilityConquestBuffsFallBackToThePlainList) {
    // A missing BuffIdsC (row 1) and an empty one (row 2) both take a copy of BuffIds. Row 3 has
    // its own list, which replaces the plain one and is not merged with it: the result is 7, not 4
    // and 7.
    Load("Facility", R"([{"Id": 1, "BuffIds": [4, 5]}, {"Id": 2, "BuffIds": [4], "BuffIdsC": []},
                         {"Id": 3, "BuffIds": [4], "BuffIdsC": [7]}])");
    const auto& map = m_data.GetFacilityTable().Map;
    EXPECT_EQ(map.at(1)->BuffIdsC, (std::vector<int>{4, 5}));
    EXPECT_EQ(map.at(2)->BuffIdsC, std::vector<int>{4});
    EXPECT_EQ(map.at(3)->BuffIdsC, std::vector<int>{7});
}

TEST_F(TableRulesTest, CityZeroIsAddedWheneverTheTextParses) {
    // An empty array still parses, so the table ends up with one row, the added city 0 with nation
    // 0.
    Load("City", "[]");
    ASSERT_EQ(m_data.GetCityTable().List.size(), 1u);
    EXPECT_EQ(m_data.GetCityTable().Map.at(0)->Nation, 0);
    m_data.ReleaseTable<SCityTable>();

    // The text brings its own city 0 with nation 5. The added row goes to the end of List, giving
    // 0, 3, 0, and takes over key 0 in Map. Lookups by id therefore see nation 0, while the row
    // from the text can be reached through List alone.
    Load("City", R"([{"Id": 0, "Nation": 5}, {"Id": 3, "Nation": 2}])");
    const SCityTable& cities = m_data.GetCityTable();
    EXPECT_EQ(Ids(cities.List), (std::vector<int>{0, 3, 0}));
    EXPECT_EQ(cities.Map.at(0)->Nation, 0);
    EXPECT_EQ(cities.Map.at(0), cities.List.back());
    m_data.ReleaseTable<SCityTable>();

    // Text that fails to parse adds nothing, not even city 0. An empty List thus tells a failed
    // read from an empty table.
    Load("City", "{oops");
    EXPECT_TRUE(m_data.GetCityTable().List.empty());
}

TEST_F(TableRulesTest, EmpireProvincesGatherCitiesAndCountriesMarkProvinces) {
    // Data flows from cities to provinces to countries, and the tables are loaded in that order.
    // City 14 names province 99, which has no row, so it turns up in no province even though its
    // Type is 11.
    Load("EmpireCity", R"([{"Id": 11, "ProvinceId": 2}, {"Id": 12, "ProvinceId": 1, "Type": 11},
                           {"Id": 13, "ProvinceId": 2}, {"Id": 14, "ProvinceId": 99, "Type": 11}])");
    Load("EmpireProvince", R"([{"Id": 1}, {"Id": 2}, {"Id": 3}])");
    Load("EmpireCountry", R"([{"Id": 7, "ProvinceIds": [1, 42], "Color": "FF0080"},
                              {"Id": 8, "ProvinceIds": [2], "Color": "FF008011"}])");
    const auto& provinces = m_data.GetEmpireProvinceTable().Map;
    // City ids keep the order of the city rows, with city 12 of the other province left out
    // between 11 and 13.
    EXPECT_EQ(provinces.at(2)->CityIds, (std::vector<int>{11, 13}));
    EXPECT_EQ(provinces.at(1)->CityIds, std::vector<int>{12});
    EXPECT_TRUE(provinces.at(1)->HasType11City);
    EXPECT_FALSE(provinces.at(2)->HasType11City);
    EXPECT_TRUE(provinces.at(3)->CityIds.empty());
    EXPECT_EQ(provinces.at(1)->CountryId, 7);
    EXPECT_EQ(provinces.at(2)->CountryId, 8);
    // No country lists province 3, so its CountryId stays 0. Country 7 also lists province 42,
    // which has no row and is passed over.
    EXPECT_EQ(provinces.at(3)->CountryId, 0);

    const auto& countries = m_data.GetEmpireCountryTable().Map;
    // The flag travels two steps: city 12 has Type 11 and lies in province 1, and province 1
    // belongs to country 7. Country 8 reaches cities 11 and 13 through province 2, and neither has
    // that type.
    EXPECT_TRUE(countries.at(7)->HasType11City);
    EXPECT_FALSE(countries.at(8)->HasType11City);
    // Both colour texts must give the same four bytes: FF, 00 and 80 become 255, 0 and 128, and
    // the last byte is 255. The trailing 11 of the eight-digit text would be 17, so the last byte
    // is not taken from it.
    for (int id : {7, 8}) {
        unsigned char rgba[4];
        // Copying the bytes out checks their order in memory without depending on the type of
        // Color.
        std::memcpy(rgba, &countries.at(id)->Color, 4);
        EXPECT_EQ(rgba[0], 255);
        EXPECT_EQ(rgba[1], 0);
        EXPECT_EQ(rgba[2], 128);
        EXPECT_EQ(rgba[3], 255);
    }
}

TEST_F(TableRulesTest, TroopLayoutNationAndSkeleton) {
    // The skeleton is defined before the troop rows are read, so that the name in row 1 has
    // something to resolve to.
    AddSkeleton("sk_infantry");
    Load("Troop",
         R"([{"Id": 1, "Nation": 1, "Skeleton": "sk_infantry", "LayoutArgs": [10.0, 20.0, 30.0, 40.0]},
                      {"Id": 2, "Nation": 2, "Skeleton": "sk_unknown", "LayoutArgs": [5, 6]},
                      {"Id": 3, "Skeleton": ""}])");
    const auto& map = m_data.GetTroopTable().Map;
    using Entry = std::array<float, 3>;
    // The flat list is cut into groups of three, each stored as second, third, first: 10, 20, 30
    // becomes {20, 30, 10}. The left-over 40 forms a group of its own, where a missing second
    // value counts as 0 and a missing third as 1, giving {0, 1, 40}.
    EXPECT_EQ(map.at(1)->LayoutArgs, (std::vector<Entry>{{20, 30, 10}, {0, 1, 40}}));
    EXPECT_EQ(map.at(2)->LayoutArgs, (std::vector<Entry>{{6, 1, 5}}));
    EXPECT_FALSE(map.at(1)->NotNation1);
    EXPECT_TRUE(map.at(2)->NotNation1);
    // Row 3 has no Nation at all, which counts as not being nation 1.
    EXPECT_TRUE(map.at(3)->NotNation1);
    ASSERT_NE(map.at(1)->Skeleton, nullptr);
    EXPECT_EQ(map.at(1)->Skeleton->Name, "sk_infantry");
    // A name without a matching skeleton and an empty name both end as a null pointer, and the
    // rows themselves are kept, as the id list below shows.
    EXPECT_EQ(map.at(2)->Skeleton, nullptr);
    EXPECT_EQ(map.at(3)->Skeleton, nullptr);
    EXPECT_EQ(Ids(m_data.GetTroopTable().List), (std::vector<int>{1, 2, 3}));
}

TEST_F(TableRulesTest, BuffDisplaySkeletonLink) {
    AddSkeleton("sk_fire");
    // The Skel text becomes a pointer to the loaded skeleton. The empty name in row 2 gives null
    // without dropping the row.
    Load("BuffDisplay", R"([{"Id": 1, "Skel": "sk_fire", "Scale": 2.0}, {"Id": 2, "Skel": ""}])");
    ASSERT_NE(m_data.GetBuffDisplayTable().Map.at(1)->Skel, nullptr);
    EXPECT_FLOAT_EQ(m_data.GetBuffDisplayTable().Map.at(1)->Scale, 2.0f);
    EXPECT_EQ(m_data.GetBuffDisplayTable().Map.at(2)->Skel, nullptr);
}

TEST_F(TableRulesTest, GeneralBaseIdDefaultsToItsOwnId) {
    // A missing BaseId and an explicit 0 both fall back to the row's own Id. Row 5 keeps 7
    // although no general 7 is loaded, so the value is not checked against the table.
    Load("General", R"([{"Id": 3}, {"Id": 4, "BaseId": 0}, {"Id": 5, "BaseId": 7, "Type": 2}])");
    const auto& map = m_data.GetGeneralTable().Map;
    EXPECT_EQ(map.at(3)->BaseId, 3);
    EXPECT_EQ(map.at(4)->BaseId, 4);
    EXPECT_EQ(map.at(5)->BaseId, 7);
}

TEST_F(TableRulesTest, GeneralLuckKeysAndPoolOrder) {
    Load("GeneralLuck", R"([{"Pool": 2, "GeneralId": 15}, {"Pool": 1, "GeneralId": 15},
                            {"Pool": 3, "GeneralId": 1}, {"Pool": 1, "GeneralId": 2},
                            {"Pool": 30000, "GeneralId": 5}])");
    const SGeneralLuckTable& luck = m_data.GetGeneralLuckTable();
    // The key is Pool * 100000 + GeneralId, for example 2 * 100000 + 15 = 200015. General 15 can
    // therefore appear in pools 1 and 2 without one row replacing the other.
    EXPECT_EQ(luck.Map.at(200015)->Pool, 2);
    EXPECT_EQ(luck.Map.at(100015)->Pool, 1);
    EXPECT_EQ(luck.Map.size(), 5u);
    std::vector<int> pools;
    for (const auto* row : luck.List) pools.push_back(row->Pool);
    // List is ordered by Pool, not by position in the text, where the pools come as 2, 1, 3, 1,
    // 30000.
    EXPECT_EQ(pools, (std::vector<int>{1, 1, 2, 3, 30000}));
    // 30000 * 100000 + 5 does not fit: the key wraps rather than overflowing.
    EXPECT_EQ(luck.List.back()->LuckKey, static_cast<int>(3000000005LL - 4294967296LL));
}

TEST_F(TableRulesTest, FetterNeedsOneBuffPerTitleLevel) {
    // Row 1 has two levels but one buff and is rejected. Row 2 has neither list, so the counts
    // agree at zero and it stays.
    Load("Fetter", R"([{"Id": 1, "TitleLvs": [1, 2], "BuffIds": [5]}, {"Id": 2},
                       {"Id": 3, "TitleLvs": [1, 2], "BuffIds": [5, 6]}])");
    const auto& map = m_data.GetFetterTable().Map;
    EXPECT_FALSE(map.contains(1));
    EXPECT_TRUE(map.contains(2));
    EXPECT_TRUE(map.contains(3));
    // The rejected row must leave the owning container too, not just the map.
    EXPECT_EQ(m_data.GetFetterTable().Owned.size(), 2u);
}

TEST_F(TableRulesTest, ItemsGemFormulasAndTeams) {
    // ItemId mirrors Id. The second row has no Id and is stored under key 0 instead of being
    // skipped.
    Load("Item", R"([{"Id": 7, "Level": 2}, {"Level": 3}])");
    EXPECT_EQ(m_data.GetItemTable().Map.at(7)->ItemId, 7);
    EXPECT_EQ(m_data.GetItemTable().Map.at(0)->ItemId, 0);

    Load("GemstoneFormula",
         R"([{"Id": 1, "GemstoneTypes": [3, 1, 2]}, {"Id": 2, "GemstoneTypes": [2, 2, 1]}])");
    // Gem types are sorted ascending within a formula and repeats are kept: 2, 2, 1 becomes 1, 2,
    // 2.
    EXPECT_EQ(m_data.GetGemstoneFormulaTable().List[0]->GemstoneTypes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m_data.GetGemstoneFormulaTable().List[1]->GemstoneTypes, (std::vector<int>{1, 2, 2}));

    Load("EquipmentTeam", R"([{"Id": 1, "TeamId": 4}, {"Id": 2, "TeamId": 5}, {"Id": 3, "TeamId": 4},
                              {"Id": 4, "TeamId": 4}])");
    // Rows of a team keep their order in the text even when a row of another team stands between
    // them.
    EXPECT_EQ(Ids(m_data.GetEquipmentTeamTable().ByTeamId.at(4)), (std::vector<int>{1, 3, 4}));
}

TEST_F(TableRulesTest, StagePreviewRewardIndexAndSweepEntries) {
    Load("Stage", R"([{"Id": 1, "BattleFile": "battle/battle1.btlx"},
                      {"Id": 2, "BattleFile": "battle/battle2.btlx", "PreviewFile": "battle/preview2.btlx"}])");
    // Without a PreviewFile the stage takes its BattleFile. Stage 2 shows that a given preview
    // leaves BattleFile as it is.
    EXPECT_EQ(m_data.GetStageTable().Map.at(1)->PreviewFile, "battle/battle1.btlx");
    EXPECT_EQ(m_data.GetStageTable().Map.at(2)->PreviewFile, "battle/preview2.btlx");
    EXPECT_EQ(m_data.GetStageTable().Map.at(2)->BattleFile, "battle/battle2.btlx");

    Load("StageReward", R"([{"Id": 1, "Type": 2}, {"Id": 2, "Type": 1}, {"Id": 3, "Type": 2}])");
    EXPECT_EQ(Ids(m_data.GetStageRewardTable().ByType.at(1)), std::vector<int>{2});
    EXPECT_EQ(Ids(m_data.GetStageRewardTable().ByType.at(2)), (std::vector<int>{1, 3}));

    Load("Chapter", R"([{"Id": 1, "SweepRewardStrsPercent": [1001, 2, 50, 1002, 1, 25]},
                        {"Id": 2, "SweepRewardStrsPercent": [1001, 2, 50, 1002]}])");
    const auto& chapters = m_data.GetChapterTable().Map;
    // The flat list is read three values at a time and the third goes first in the triple: 1001,
    // 2, 50 becomes (50, 1001, 2). In chapter 2 the lone 1002 at the end makes no full group and
    // is dropped.
    EXPECT_EQ(chapters.at(1)->SweepRewardStrsPercent,
              (std::vector<SIntTriple>{SIntTriple(50, 1001, 2), SIntTriple(25, 1002, 1)}));
    EXPECT_EQ(chapters.at(2)->SweepRewardStrsPercent, std::vector<SIntTriple>{SIntTriple(50, 1001, 2)});
}

TEST_F(TableRulesTest, RewardTablesIndexes) {
    Load("Achievement", R"([{"Id": 1, "Class": 3, "Type": 5}, {"Id": 2, "Class": 1, "Type": 5},
                            {"Id": 3, "Class": 2, "Type": 1}])");
    const SAchievementTable& achievements = m_data.GetAchievementTable();
    // Row 1 is written with Class 3 but reads back as 1. The index is built from the changed
    // value, so the row is grouped with row 2 under class 1 and no entry for class 3 exists.
    EXPECT_EQ(achievements.Map.at(1)->Class, 1);
    EXPECT_EQ(Ids(achievements.ByClassType.at(1).at(5)), (std::vector<int>{1, 2}));
    EXPECT_FALSE(achievements.ByClassType.contains(3));

    Load("LuckyDrawReward", R"([{"Id": 1, "Type": 1}, {"Id": 2, "Type": 2}, {"Id": 3, "Type": 1}])");
    EXPECT_EQ(Ids(m_data.GetLuckyDrawRewardTable().ByType.at(1)), (std::vector<int>{1, 3}));
    EXPECT_EQ(Ids(m_data.GetLuckyDrawRewardTable().ByType.at(2)), std::vector<int>{2});

    Load("LimitTimeGetGift", R"([{"Id": 1, "Type": 4}, {"Id": 2, "Type": 4}, {"Id": 3, "Type": 2}])");
    const auto& gifts = m_data.GetLimitTimeGetGiftTable().Map;
    // The flag goes to the earliest row of a type in the text: row 1 for type 4, row 3 for type 2.
    EXPECT_TRUE(gifts.at(1)->IsFirstOfType);
    EXPECT_FALSE(gifts.at(2)->IsFirstOfType);
    EXPECT_TRUE(gifts.at(3)->IsFirstOfType);

    Load("Ranking", R"([{"Id": 1, "Type": 2}, {"Id": 2, "Type": 2}, {"Id": 3, "Type": 1}])");
    EXPECT_EQ(Ids(m_data.GetRankingTable().ByType.at(2)), (std::vector<int>{1, 2}));
    EXPECT_EQ(m_data.GetRankingTable().List.size(), 3u);
}

TEST_F(TableRulesTest, RogueChains) {
    // NextId links both ways, so relic 2 gets relic 1 as Previous without naming it. Relic 3
    // points to 77, which has no row, and its Next stays null.
    Load("RogueRelic",
         R"([{"Id": 1, "NextId": 2}, {"Id": 2, "NextId": 3, "BaseId": 1}, {"Id": 3, "NextId": 77}])");
    const auto& relics = m_data.GetRogueRelicTable().Map;
    EXPECT_EQ(relics.at(2)->Previous, relics.at(1));
    EXPECT_EQ(relics.at(2)->Next, relics.at(3));
    EXPECT_EQ(relics.at(2)->Base, relics.at(1));
    EXPECT_EQ(relics.at(1)->Previous, nullptr);
    EXPECT_EQ(relics.at(3)->Next, nullptr);

    // Shrines carry no link ids; each points to the row after it in List and the last one to null.
    Load("RogueShrine", R"([{"Id": 1}, {"Id": 2}, {"Id": 3}])");
    const auto& shrines = m_data.GetRogueShrineTable().List;
    EXPECT_EQ(shrines[0]->Next, shrines[1]);
    EXPECT_EQ(shrines[1]->Next, shrines[2]);
    EXPECT_EQ(shrines[2]->Next, nullptr);
}

TEST_F(TableRulesTest, ExpeditionNodesPairsPositionsAndPredecessors) {
    Load("Expedition", R"([{"Id": 1, "CityId": 8, "NextIds": [2, 0, 3, 5], "Pos": [3, 4]},
                           {"Id": 2, "CityId": 8, "Pos": [3]},
                           {"Id": 3, "CityId": 9, "NextIds": [4, 6, 9]},
                           {"Id": 4, "CityId": 9}])");
    const auto& nodes = m_data.GetExpeditionTable().Map;
    // NextIds is a flat list of pairs led by the node id, and the stored pair has the two swapped:
    // 2, 0, 3, 5 becomes {0, 2} and {5, 3}.
    EXPECT_EQ(nodes.at(1)->NextIds, (std::vector<SExpeditionNext>{{0, 2}, {5, 3}}));
    EXPECT_FLOAT_EQ(nodes.at(1)->PosA, 3.0f);
    EXPECT_FLOAT_EQ(nodes.at(1)->PosB, 4.0f);
    // A Pos with a single value is ignored as a whole, so even PosA stays 0 instead of becoming 3.
    EXPECT_FLOAT_EQ(nodes.at(2)->PosA, 0.0f);
    EXPECT_FLOAT_EQ(nodes.at(2)->PosB, 0.0f);
    // PreviousIds is not in the text; it comes from the NextIds of other rows, here from node 1
    // naming node 2.
    EXPECT_EQ(nodes.at(2)->PreviousIds, std::vector<int>{1});
    EXPECT_EQ(nodes.at(3)->NextIds, (std::vector<SExpeditionNext>{{6, 4}}));  // odd 9 has no partner
    EXPECT_EQ(nodes.at(4)->PreviousIds, std::vector<int>{3});
    EXPECT_EQ(Ids(m_data.GetExpeditionTable().ByCityId.at(8)), (std::vector<int>{1, 2}));
    m_data.ReleaseTable<SExpeditionTable>();

    // A node named only by a later row has no predecessor.
    Load("Expedition", R"([{"Id": 2, "CityId": 8}, {"Id": 1, "CityId": 8, "NextIds": [2, 0]}])");
    EXPECT_TRUE(m_data.GetExpeditionTable().Map.at(2)->PreviousIds.empty());
}

TEST_F(TableRulesTest, ExpeditionBuffOrderAndFlags) {
    Load("ExpeditionBuff", R"([{"Level": 2, "Id": 5, "Only": 1}, {"Level": 1, "Id": 9, "Only": 0},
                               {"Level": 2, "Id": 1, "Only": -3}])");
    const auto& list = m_data.GetExpeditionBuffTable().List;
    // Rows are sorted by Level first and by Id within a level: (1, 9), (2, 1), (2, 5).
    EXPECT_EQ(Ids(list), (std::vector<int>{9, 1, 5}));
    // Of the three values 1 reads as true, 0 and -3 as false, so this is not a plain test for
    // nonzero. The indexes follow the sorted order: list[1] is the row with -3.
    EXPECT_TRUE(list[2]->Only);
    EXPECT_FALSE(list[0]->Only);
    EXPECT_FALSE(list[1]->Only);

    Load("ExpeditionStage", R"([{"Id": 1, "CampainId": [11, 12]}, {"Id": 2, "CampainId": []}])");
    // The first number of the array is taken and the rest ignored; an empty array gives 0.
    EXPECT_EQ(m_data.GetExpeditionStageTable().List[0]->CampainId, 11);
    EXPECT_EQ(m_data.GetExpeditionStageTable().List[1]->CampainId, 0);
}

// One event entry as JSON text, with the entry it must be read into.
struct SEventEntryCase {
    const char* inner;
    SExpeditionEventEntry expected;
};

// The second number decides how the rest is read. With 1 the third number is stored on its own,
// with 2 the remaining numbers form the list, and 3 does both: 7, 3, 5, 6, 0, 8 stores 5 and the
// list {6, 8}, the 0 being skipped. With 0 further numbers are ignored. Entries that are too short
// leave zeros.
const SEventEntryCase kEventEntryCases[] = {
    {"[7, 3, 5, 6, 0, 8]", {7, 3, 5, {6, 8}}},
    {"[7, 2, 5, 6]", {7, 2, 0, {5, 6}}},
    {"[7, 0, 5]", {7, 0, 0, {}}},
    {"[7, 1, 5, 6]", {7, 1, 5, {}}},
    {"[7, 1]", {7, 1, 0, {}}},  // flag 1 without its number
    {"[7]", {7, 0, 0, {}}},
    {"[]", {0, 0, 0, {}}},
};

TEST_F(TableRulesTest, ExpeditionEventOptionsAndEntries) {
    std::string inner;
    // The cases are joined into a single option, so entry i of that option belongs to case i.
    for (const SEventEntryCase& c : kEventEntryCases)
        inner += std::string(inner.empty() ? "" : ", ") + c.inner;
    Load("ExpeditionEvent",
         "[{\"Id\": 1, \"Option2\": [" + inner +
             "]}, "
             "{\"Id\": 2, \"Option1\": [[1, 0]], \"Option2\": [], \"Option3\": [[3, 0], [4, 0]]}]");
    const auto& events = m_data.GetExpeditionEventTable().List;
    // Event 1 has no Option1 or Option3, and no empty place is kept for them: Option2 ends up at
    // index 0.
    ASSERT_EQ(events[0]->Options.size(), 1u);
    const auto& entries = events[0]->Options[0];
    ASSERT_EQ(entries.size(), std::size(kEventEntryCases));
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i], kEventEntryCases[i].expected) << i;

    // The empty Option2 of event 2 is dropped and Option3 moves up to index 1. An index in Options
    // is therefore not the option's number in the text.
    ASSERT_EQ(events[1]->Options.size(), 2u);
    EXPECT_EQ(events[1]->Options[0].size(), 1u);
    EXPECT_EQ(events[1]->Options[1].size(), 2u);
    EXPECT_EQ(events[1]->Options[1][1].Value, 4);
}

TEST_F(TableRulesTest, ConquestScoresCountriesAndChallengeBuffs) {
    Load("Conquest", R"([{"Id": 1}, {"Id": 2, "ScoreS": 9, "ScoreE": 1, "ScoreB": 4}])");
    EXPECT_EQ(m_data.GetConquestTable().Map.at(1)->ScoreGrades, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    // Grades run from ScoreE at index 0 to ScoreS at index 5, with ScoreB at 3. A grade missing
    // from the row reads as 0, so the list has six places in both rows.
    EXPECT_EQ(m_data.GetConquestTable().Map.at(2)->ScoreGrades, (std::vector<int>{1, 0, 0, 4, 0, 9}));

    Load("ConquestCountry", R"([{"Id": 1, "RewardNums": [], "CostNums": []}])");
    EXPECT_TRUE(m_data.GetConquestCountryTable().Map.at(1)->RewardNums.empty());
    EXPECT_TRUE(m_data.GetConquestCountryTable().Map.at(1)->CostNums.IsEmpty());

    Load("ChallConquestBuff", R"([{"Id": 1, "IsPlayer": 2, "Pos": [5], "ConquestIds": [3, 3, 1]},
                                  {"Id": 2, "IsPlayer": 1, "Pos": [5, 6, 7]},
                                  {"Id": 3, "IsPlayer": "1"}])");
    const auto& buffs = m_data.GetChallConquestBuffTable().Map;
    // The number 1 and the text "1" count as true; 2 does not, so a test for nonzero would be
    // wrong here.
    EXPECT_FALSE(buffs.at(1)->IsPlayer);
    EXPECT_TRUE(buffs.at(2)->IsPlayer);
    EXPECT_TRUE(buffs.at(3)->IsPlayer);
    // A position needs at least two values. The single 5 is ignored and both parts stay 0, while
    // the third value of 5, 6, 7 is left unused.
    EXPECT_EQ(buffs.at(1)->PosA, 0);
    EXPECT_EQ(buffs.at(1)->PosB, 0);
    EXPECT_EQ(buffs.at(2)->PosA, 5);
    EXPECT_EQ(buffs.at(2)->PosB, 6);
    // ConquestIds is a set: the repeated 3 is stored once and the order of the text is lost.
    EXPECT_EQ(buffs.at(1)->ConquestIds, (std::set<int>{1, 3}));
}

TEST_F(TableRulesTest, EmpirePairsCopiesAndPositions) {
    Load("Princess", R"([{"Id": 1, "Rewards": [1001, 3, 1002, 1], "Favorites": [4, 5, 6]}])");
    const SPrincessSetting* princess = m_data.GetPrincessTable().Map.at(1);
    // Rewards are read in pairs, and the first member of each triple stays 0. Favorites are pairs
    // as well, so the 6 without a partner is dropped.
    EXPECT_EQ(princess->Rewards, (std::vector<SIntTriple>{SIntTriple(0, 1001, 3), SIntTriple(0, 1002, 1)}));
    EXPECT_EQ(princess->Favorites, (std::vector<std::pair<int, int>>{{4, 5}}));

    Load("EmpireBuilding", R"([{"Id": 1, "DailySweepCount": 4, "DailyTaskCount": [1, 2]}])");
    // The row gives DailySweepCount, and its value is also found in DailySweepCount2.
    EXPECT_EQ(m_data.GetEmpireBuildingTable().Map.at(1)->DailySweepCount2, 4);
    EXPECT_EQ(m_data.GetEmpireBuildingTable().Map.at(1)->DailyTaskCount, (std::vector<int>{1, 2}));

    Load("EmpireWonder", R"([{"Id": 1, "Pos": [8, 9]}, {"Id": 2, "Pos": [8]}])");
    EXPECT_EQ(m_data.GetEmpireWonderTable().List[0]->PosB, 9);
    // As with other positions, a Pos of one value is not read in part: PosA is 0, not 8.
    EXPECT_EQ(m_data.GetEmpireWonderTable().List[1]->PosA, 0);
}

}  // namespace
