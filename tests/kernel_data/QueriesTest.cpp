// The table lookups and their edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/EmpireTables.h"
#include "data/ItemTables.h"
#include "data/RewardTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "kernel_data/TableBundle.h"

namespace {

// Each test gets a bundle and a data system of its own, which hold only the tables that the test
// loads.
class QueriesTest : public DataTablesTest {};

// Keeps the order and the repeats of the rows, so a comparison of Ids also checks sorting and
// duplicates. It reads through each pointer, so the rows must not contain null.
std::vector<int> Ids(const auto& rows) {
    std::vector<int> ids;
    for (const auto* row : rows) ids.push_back(row->Id);
    return ids;
}

TEST_F(QueriesTest, GetItemSettingMakesOneRowForAnUnknownId) {
    Load("Item", R"([{"Id": 7, "Level": 3, "NextId": 8}, {"Id": 8, "Level": 4}, {"Id": 9}])");
    EXPECT_EQ(m_data.GetItemSetting(0), nullptr);
    EXPECT_EQ(m_data.GetItemSetting(-5), nullptr);
    EXPECT_EQ(m_data.GetItemSetting(7)->Level, 3);

    // Id 12345 is not in the JSON, so the lookup makes a row with Id and Index set to 12345 and
    // the other checked members at their defaults. Callers therefore get a usable pointer for an
    // unknown positive Id, and null for 0 or a negative one.
    const SItemSetting* made = m_data.GetItemSetting(12345);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Id, 12345);
    EXPECT_EQ(made->Index, 12345);
    EXPECT_EQ(made->ItemId, 0);
    EXPECT_EQ(made->Level, 0);
    EXPECT_TRUE(made->UpCostNums.IsEmpty());
    // The made row is stored: a second lookup returns the same pointer, and the map holds the
    // three loaded rows plus this one. The earlier calls with 0 and -5 added nothing.
    EXPECT_EQ(m_data.GetItemSetting(12345), made);
    EXPECT_EQ(m_data.GetItemTable().Map.size(), 4u);

    // Item 7 has a Level and a NextId, item 8 has a Level but no NextId, and both count as
    // leveled. Item 9 has neither.
    EXPECT_TRUE(m_data.IsLeveledItem(7));
    EXPECT_TRUE(m_data.IsLeveledItem(8));
    EXPECT_FALSE(m_data.IsLeveledItem(9));
    EXPECT_FALSE(m_data.IsLeveledItem(0));
}

struct STroopQuery {
    int troop;
    int level;
    int expectedLevel;  // -1: no row
};

// For troop 1, level 45 is clamped to 30 and -1 to 0. Troop 2 has rows up to level 5 only, so 9
// stays 9 after the clamp, finds no row and falls back to 5. Troop 3 has no rows at all, so the
// answer is null.
const STroopQuery kTroopQueries[] = {
    {1, 45, 30}, {1, -1, 0}, {1, 7, 7}, {1, 30, 30}, {2, 9, 5}, {2, 3, 3}, {2, -8, 0}, {3, 0, -1},
};

TEST_F(QueriesTest, GetTroopSettingClampsAndFallsBackToTheTopLevel) {
    std::string json = "[";
    for (int level = 0; level <= 30; ++level) {
        // The Ids start at 100 for troop 1 and at 200 for troop 2, so no row replaces another in
        // the Id map.
        json += "{\"Id\": " + std::to_string(100 + level) +
                ", \"TroopId\": 1, \"Level\": " + std::to_string(level) + "},";
    }
    for (int level = 0; level <= 5; ++level) {
        json += "{\"Id\": " + std::to_string(200 + level) +
                ", \"TroopId\": 2, \"Level\": " + std::to_string(level) + "},";
    }
    // Each row was appended with a trailing comma, and the last comma becomes the closing bracket.
    // This needs at least one row, or it would overwrite the opening bracket.
    json.back() = ']';
    Load("TroopLevel", json);
    for (const STroopQuery& q : kTroopQueries) {
        SCOPED_TRACE(testing::Message() << q.troop << "/" << q.level);
        const STroopLevelSetting* row = m_data.GetTroopSetting(q.troop, q.level);
        if (q.expectedLevel < 0) {
            EXPECT_EQ(row, nullptr);
        } else {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->TroopId, q.troop);
            EXPECT_EQ(row->Level, q.expectedLevel);
        }
    }
}

// The answer the table would give by a scan of its Id map.
const STroopLevelSetting* ScanTroopLevel(const CDataSystem& data, int troopId, int level) {
    // Same clamp as the query under test. Without it a level such as 35, which the random rows do
    // contain, would match a row here that the query must not return.
    level = std::clamp(level, 0, 30);
    const STroopLevelSetting* top = nullptr;
    for (const auto& [id, row] : data.GetTroopLevelTable().Map) {
        if (row->TroopId != troopId) continue;
        if (row->Level == level) return row;
        // The strict comparison keeps the first row reached when two share the highest level. The
        // index has to break ties the same way, because the test compares pointers.
        if (top == nullptr || row->Level > top->Level) top = row;
    }
    return top;
}

TEST_F(QueriesTest, GetTroopSettingIndexGivesTheScansAnswers) {
    // A fixed seed gives the same table on each run, since the standard defines the output of
    // mt19937. A failure can therefore be repeated.
    std::mt19937 random(7);
    std::string json = "[";
    for (int i = 0; i < 400; ++i) {
        // 400 rows draw from 300 Ids, so at least 100 of them repeat an Id that was used before.
        const int id = static_cast<int>(random() % 300);  // repeated Ids shadow earlier rows
        const int troop = static_cast<int>(random() % 12);
        // The range is -4 to 35: a remainder of 0 gives -4 and 39 gives 35.
        const int level = static_cast<int>(random() % 40) - 4;  // also out of 0..30
        json += "{\"Id\": " + std::to_string(id) + ", \"TroopId\": " + std::to_string(troop) +
                ", \"Level\": " + std::to_string(level) + ", \"NeedExp\": " + std::to_string(i) + "},";
    }
    json.back() = ']';
    Load("TroopLevel", json);
    for (int pass = 0; pass < 2; ++pass) {
        // The JSON names troops 0 to 11, so -1 and 12 ask for troops just outside it. The levels
        // likewise run past both ends of the clamp.
        for (int troop = -1; troop < 13; ++troop) {
            for (int level = -3; level < 36; ++level) {
                // This compares row addresses, not contents, so a different row with the same
                // troop and level fails too.
                ASSERT_EQ(m_data.GetTroopSetting(troop, level), ScanTroopLevel(m_data, troop, level))
                    << troop << "/" << level << " pass " << pass;
            }
        }
        m_data.LinkTables();  // made rows must reach the index too
    }
}

// The index points into the rows: a release must drop it with them.
TEST_F(QueriesTest, GetTroopSettingAfterAReleaseFindsNothing) {
    Load("TroopLevel", R"([{"Id": 100, "TroopId": 1, "Level": 0}, {"Id": 101, "TroopId": 1, "Level": 1}])");
    // The lookup has to succeed before the release, otherwise the null results after it would
    // prove nothing.
    ASSERT_NE(m_data.GetTroopSetting(1, 1), nullptr);
    // TearDown calls Exit again on the same system, so a second release has to work as well.
    m_data.Exit(nullptr);
    EXPECT_EQ(m_data.GetTroopSetting(1, 1), nullptr);
    EXPECT_EQ(m_data.GetTroopSetting(1, 0), nullptr);
}

TEST_F(QueriesTest, StageRewardLookups) {
    Load("StageReward",
         R"([{"Id": 1, "Type": 3}, {"Id": 2, "Type": 3}, {"Id": 3, "Type": 1}, {"Id": 4, "Type": 3},
                            {"Id": 5, "Type": 3}, {"Id": 6, "Type": 3}])");
    // The number is the type times 100 plus a place counted from 1 among the rows of that type.
    // 305 is the fifth row of type 3: those rows are Ids 1, 2, 4, 5 and 6, so it finds 6. Place 0,
    // a place past the last row, a type without rows and a negative number give null.
    ASSERT_NE(m_data.FindStageReward(305), nullptr);
    EXPECT_EQ(m_data.FindStageReward(305)->Id, 6);
    EXPECT_EQ(m_data.FindStageReward(301)->Id, 1);
    EXPECT_EQ(m_data.FindStageReward(101)->Id, 3);
    EXPECT_EQ(m_data.FindStageReward(300), nullptr);
    EXPECT_EQ(m_data.FindStageReward(306), nullptr);
    EXPECT_EQ(m_data.FindStageReward(102), nullptr);
    EXPECT_EQ(m_data.FindStageReward(905), nullptr);
    EXPECT_EQ(m_data.FindStageReward(-305), nullptr);

    // The pairs with type 0 split stage 1 into three bags: item 1001, then 5 of type 1, then 7 of
    // type 2 with items 1101 and 1102. The summary covers the second and third, so 1001 is absent
    // from the items.
    Load("Stage",
         R"([{"Id": 1, "ChapterId": 4, "RewardNums": [1001, 9, 0, 0, 1, 5, 0, 0, 2, 7, 1101, 2, 1102, 1]},
                      {"Id": 2, "ChapterId": 4, "RewardNums": [2, 100, 1, 50]},
                      {"Id": 3, "ChapterId": 5, "ArenaSeasonRngs": [3, 6]}])");
    bool gold = false;
    bool medals = false;
    std::set<int> items;
    EXPECT_NE(m_data.GetStageRewardSummary(1, gold, medals, items), nullptr);
    EXPECT_TRUE(gold);
    EXPECT_TRUE(medals);
    EXPECT_EQ(items, (std::set<int>{1101, 1102}));  // the first bag is not looked at

    gold = medals = false;
    items.clear();
    // Stage 2 has types 1 and 2 as well, but in its first and only bag, so both flags stay false.
    // The return value is still not null, because that depends on whether the stage exists.
    EXPECT_NE(m_data.GetStageRewardSummary(2, gold, medals, items), nullptr);
    EXPECT_FALSE(gold);
    EXPECT_FALSE(medals);
    EXPECT_EQ(m_data.GetStageRewardSummary(42, gold, medals, items), nullptr);

    // The index counts from 1 within the stage's own chapter: stage 2 is second in chapter 4,
    // while stage 3 is first in chapter 5. An unknown stage gives 0.
    EXPECT_EQ(m_data.GetStageIndex(2), 2);
    EXPECT_EQ(m_data.GetStageIndex(3), 1);
    EXPECT_EQ(m_data.GetStageIndex(9), 0);
    // Season 4 lies within the range 3 to 6 of stage 3. Stages 1 and 2 have no range, and they do
    // not match season 0 either.
    EXPECT_EQ(m_data.FindArenaSeasonStage(4)->Id, 3);
    EXPECT_EQ(m_data.FindArenaSeasonStage(7), nullptr);
    EXPECT_EQ(m_data.FindArenaSeasonStage(0), nullptr);
}

TEST_F(QueriesTest, ChapterLookups) {
    Load("Chapter", R"([{"Id": 40, "Type": 1, "Difficulty": 2, "TabIndex": 1, "Group": 3},
                        {"Id": 10, "Type": 1, "Difficulty": 2, "TabIndex": 1, "Group": 3},
                        {"Id": 30, "Type": 1, "Difficulty": 3, "TabIndex": 2},
                        {"Id": 20, "Type": 1, "Difficulty": 2, "TabIndex": 2},
                        {"Id": 50, "Type": 3, "CityId": 6}])");
    // The index counts from 1, in Id order, among chapters of the same type and difficulty.
    // Chapter 40 shares both with 10 and 20, so it is third although it is loaded first. The tab
    // plays no part, since 20 is on another tab. Chapter 30 is alone in its difficulty.
    EXPECT_EQ(m_data.GetChapterIndex(40), 3);
    EXPECT_EQ(m_data.GetChapterIndex(10), 1);
    EXPECT_EQ(m_data.GetChapterIndex(30), 1);
    EXPECT_EQ(m_data.GetChapterIndex(99), 0);
    // The arguments are type, group and difficulty. Chapters 40 and 10 both fit, and the lower Id
    // is returned, not the first one loaded.
    EXPECT_EQ(m_data.FindChapter(1, 3, 2)->Id, 10);
    EXPECT_EQ(m_data.FindCityChapter(6)->Id, 50);
    EXPECT_EQ(m_data.FindCityChapter(7), nullptr);

    // Appends, then sorts the whole vector.
    const SChapterSetting* extra = m_data.GetChapterTable().Map.at(50);
    // Chapter 50 has no TabIndex, so it can be in the result only because the caller put it there.
    std::vector<const SChapterSetting*> chapters = {extra};
    m_data.GetChaptersOfTab(1, chapters);
    EXPECT_EQ(Ids(chapters), (std::vector<int>{10, 40, 50}));
    std::set<int> tabs;
    m_data.GetChapterTabsOfType(tabs, 1);
    EXPECT_EQ(tabs, (std::set<int>{1, 2}));
}

TEST_F(QueriesTest, GeneralsFettersAndTheLuckPool) {
    Load("General", R"([{"Id": 10, "Quality": 4, "SourceType": 2}, {"Id": 11, "Type": 2, "BaseId": 10},
                        {"Id": 12, "Quality": 5}, {"Id": 13, "Quality": 4}, {"Id": 14, "Quality": 2}])");
    std::vector<const SGeneralSetting*> generals;
    // General 11 names 10 as its BaseId, which makes it a skin of 10. The skins leave out the base
    // general, while the forms below include it.
    EXPECT_TRUE(m_data.GetGeneralSkins(10, generals));
    EXPECT_EQ(Ids(generals), std::vector<int>{11});
    EXPECT_FALSE(m_data.GetGeneralSkins(12, generals));
    EXPECT_FALSE(m_data.GetGeneralSkins(0, generals));
    m_data.GetGeneralForms(10, generals);
    EXPECT_EQ(Ids(generals), (std::vector<int>{10, 11}));
    std::set<int> shared;
    m_data.GetSharedGeneralBaseIds(shared);
    EXPECT_EQ(shared, std::set<int>{10});

    Load("Fetter", R"([{"Id": 2, "GeneralIds": [10, 12, 10]}, {"Id": 1, "GeneralIds": [12]}])");
    std::vector<const SFetterSetting*> fetters;
    // Fetter 2 lists general 10 twice and comes back twice, so callers get one entry per mention.
    // For general 12 the rows come in Id order, not load order.
    m_data.GetFettersOfGeneral(10, fetters);
    EXPECT_EQ(Ids(fetters), (std::vector<int>{2, 2}));
    m_data.GetFettersOfGeneral(12, fetters);
    EXPECT_EQ(Ids(fetters), (std::vector<int>{1, 2}));

    Load("GeneralLuck", R"([{"Pool": 100, "GeneralId": 10, "SingleRngs": [1, 5], "UIEffect": "glow"},
                            {"Pool": 100, "GeneralId": 12, "SingleRngs": [10, 12]},
                            {"Pool": 100, "GeneralId": 13, "SingleRngs": [20, 22]},
                            {"Pool": 100, "GeneralId": 14, "SingleRngs": [0, 0]},
                            {"Pool": 100, "GeneralId": 77, "SingleRngs": [0, 1]},
                            {"Pool": 3, "GeneralId": 12, "SingleRngs": [0, 0]}])");
    // The vector still holds 10 and 11 from the forms query, and they are gone afterwards: the
    // call replaces the content. General 77 has no row in the General table and is left out.
    EXPECT_TRUE(m_data.GetLuckPoolGroups(100, generals));
    EXPECT_EQ(Ids(generals), (std::vector<int>{12, 13}));
    // General 12 is part of the groups of pool 100, but pool 3 gives it only the range [0, 0], so
    // that pool has no groups and the call reports false.
    EXPECT_FALSE(m_data.GetLuckPoolGroups(3, generals));
    // Unlike the groups, this list takes in generals 10 and 14. General 77 stays out here too,
    // having no General row to point to.
    m_data.GetLuckPoolGenerals(100, generals);
    EXPECT_EQ(Ids(generals), (std::vector<int>{10, 12, 13, 14}));
    EXPECT_STREQ(m_data.GetLuckUIEffect(100, 10), "glow");
    EXPECT_STREQ(m_data.GetLuckUIEffect(100, 12), "");
    // A pool and general without a row give a null pointer, so a caller must test the result
    // before using it as text.
    EXPECT_EQ(m_data.GetLuckUIEffect(5, 10), nullptr);
    EXPECT_TRUE(m_data.HasLuckUIEffect(10));
    EXPECT_FALSE(m_data.HasLuckUIEffect(12));
}

TEST_F(QueriesTest, GemstoneFormulaMatchesSortedTypesAndLevels) {
    // A stone is described by two tables under the same Id: its level stands in Item and its type
    // in Gemstone.
    Load("Item", R"([{"Id": 501, "Level": 3}, {"Id": 502, "Level": 3}, {"Id": 503, "Level": 1}])");
    Load("Gemstone", R"([{"Id": 501, "Type": 2}, {"Id": 502, "Type": 1}, {"Id": 503, "Type": 1}])");
    Load("GemstoneFormula",
         R"([{"Id": 1, "GemstoneTypes": [1, 1]}, {"Id": 2, "GemstoneTypes": [2, 1], "NeedLevel": 2},
                                {"Id": 3, "GemstoneTypes": [1, 2]}])");
    // Stones 501 and 502 have types 2 and 1. Both sides are compared without regard to order, so
    // they fit formula 2 with [2, 1] as well as formula 3 with [1, 2], and the first one wins.
    EXPECT_EQ(m_data.FindGemstoneFormula({501, 502})->Id, 2);
    EXPECT_EQ(m_data.FindGemstoneFormula({502, 501})->Id, 2);
    // Stone 503 has level 1, below the NeedLevel 2 of formula 2. Formula 3 has the same types and
    // asks for no level, but the search has already ended at formula 2.
    EXPECT_EQ(m_data.FindGemstoneFormula({501, 503}), nullptr);  // the first match refuses the low stone
    EXPECT_EQ(m_data.FindGemstoneFormula({502, 503})->Id, 1);
    EXPECT_EQ(m_data.FindGemstoneFormula({501}), nullptr);
    EXPECT_EQ(m_data.FindGemstoneFormula({501, 502, 999, -1})->Id, 2);  // ids without a stone are left out
}

TEST_F(QueriesTest, EquipmentTeams) {
    Load("Item", R"([{"Id": 1, "Category": 1, "Level": 2}, {"Id": 2, "Category": 1, "Level": 2},
                     {"Id": 3, "Category": 1, "Level": 3}])");
    Load("Equipment",
         R"([{"Id": 1, "TeamId": 4, "Pos": 2}, {"Id": 2, "TeamId": 4, "Pos": 1}, {"Id": 3, "TeamId": 4}])");
    Load("EquipmentTeam", R"([{"Id": 1, "TeamId": 4, "NeedCount": 2, "TabIndex": 1},
                              {"Id": 2, "TeamId": 4, "NeedCount": 4, "TabIndex": 1},
                              {"Id": 3, "TeamId": 4, "NeedCount": 4, "TabIndex": 2},
                              {"Id": 4, "TeamId": 0, "NeedCount": 9}])");
    // Equipment rows have no level in their JSON. The level asked for below stands in the Item
    // rows of the same Ids, so both tables are loaded before the link step.
    m_data.LinkTables();
    std::vector<const SEquipmentSetting*> pieces;
    // Piece 3 belongs to team 4 too, but its item has level 3. The other two come in the order of
    // Pos, which puts piece 2 before piece 1.
    m_data.GetTeamEquipments(4, 2, pieces);
    EXPECT_EQ(Ids(pieces), (std::vector<int>{2, 1}));
    // No piece has TeamId 0, yet the vector holds two pieces after this call. A caller must not
    // expect team 0 to give an empty list.
    m_data.GetTeamEquipments(0, 2, pieces);
    EXPECT_EQ(pieces.size(), 2u);

    std::vector<const SEquipmentTeamSetting*> bonuses;
    // With three pieces worn, the bonus that needs 2 is reached and those that need 4 are not.
    m_data.GetReachedEquipmentTeamBonuses(4, 3, bonuses);
    EXPECT_EQ(Ids(bonuses), std::vector<int>{1});
    std::map<int, const SEquipmentTeamSetting*> top;
    // One bonus is kept per team, the one with the highest NeedCount. Rows 2 and 3 tie at 4 and
    // row 2 is kept. Row 4 has the highest count of all, but TeamId 0 is skipped.
    m_data.GetTopEquipmentTeamBonuses(top);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top.at(4)->Id, 2);
}

// Answers the pay queries from plain members that a test can change between calls. The data system
// sees such changes, so it works on this object itself, which must outlive its use there.
class FakePayContext : public IPayOfferContext {
public:
    int64_t now = 0;
    std::set<int> corpsNumbers;
    std::set<int> offerableGenerals;
    std::set<int> unlockedChapters;

    int64_t GetCurrentTime() const override { return now; }
    bool CorpsContainsAny(const std::vector<int>& numbers) const override {
        return std::any_of(numbers.begin(), numbers.end(),
                           [this](int n) { return corpsNumbers.contains(n); });
    }
    bool IsGeneralOfferable(int generalId) const override { return offerableGenerals.contains(generalId); }
    bool IsChapterUnlocked(int chapterId) const override { return unlockedChapters.contains(chapterId); }
};

TEST_F(QueriesTest, PayOffersFollowDaysGeneralsAndChapters) {
    Load("Item", R"([{"Id": 900, "NeedGeneralId": 10}, {"Id": 901}])");
    Load("Pay", R"([{"Id": 1, "Type": 1},
                    {"Id": 2, "Type": 1, "DaysOfWeek": [4]},
                    {"Id": 3, "Type": 1, "DaysOfWeek": [1, 50]},
                    {"Id": 4, "Type": 7, "RewardNums": [900, 1]},
                    {"Id": 5, "Type": 7, "RewardNums": [901, 1]},
                    {"Id": 6, "Type": 2, "NeedChapterId": 3},
                    {"Id": 7, "Type": 2, "NeedChapterId": 4}])");
    FakePayContext context;
    context.now = 0;  // 1970-01-01 was a Thursday
    // Pay 3 lists 1 and 50 as its days. Thursday is day 4, so pay 3 is offered now only because
    // the corps contains number 50.
    context.corpsNumbers = {50};
    context.unlockedChapters = {3};
    m_data.SetPayOfferContext(&context);
    std::vector<const SPaySetting*> offers;
    m_data.GetPaySettings(1, offers);
    EXPECT_EQ(Ids(offers), (std::vector<int>{1, 2, 3}));
    context.corpsNumbers.clear();
    m_data.GetPaySettings(1, offers);
    EXPECT_EQ(Ids(offers), (std::vector<int>{1, 2}));
    // One day later pay 2, which is bound to day 4, drops out. Pay 1 has no days and stays.
    context.now = 86400;  // Friday
    m_data.GetPaySettings(1, offers);
    EXPECT_EQ(Ids(offers), std::vector<int>{1});

    // The reward of pay 4 is item 900, which needs general 10, and that general is not offerable
    // yet. Item 901 needs no general.
    m_data.GetPaySettings(7, offers);
    EXPECT_EQ(Ids(offers), std::vector<int>{5});
    context.offerableGenerals = {10};
    m_data.GetPaySettings(7, offers);
    EXPECT_EQ(Ids(offers), (std::vector<int>{4, 5}));

    m_data.GetPaySettings(2, offers);
    EXPECT_EQ(Ids(offers), std::vector<int>{6});
    // Type -1 asks for all types. The day test still applies, so pays 2 and 3 stay out on Friday,
    // while pay 7 is listed although its chapter 4 is locked.
    m_data.GetPaySettings(-1, offers);  // the chapter test is for a single type only
    EXPECT_EQ(Ids(offers), (std::vector<int>{1, 4, 5, 6, 7}));
    // The context is a local that dies before TearDown uses the data system, so its pointer is
    // taken out first.
    m_data.SetPayOfferContext(nullptr);
}

TEST_F(QueriesTest, AchievementsFamiliesAndInvasionPoints) {
    Load("Achievement",
         R"([{"Id": 3, "Class": 3, "Type": 5, "Level": 1}, {"Id": 1, "Class": 1, "Type": 2, "Level": 1},
                            {"Id": 2, "Class": 1, "Type": 5, "Level": 2}])");
    ASSERT_NE(m_data.FindAchievementLevels(1, 5), nullptr);
    // Asking for class 1 also brings row 3, which is of class 3, and asking for class 3 itself
    // gives null. The rows are ordered by Level, so row 3 with level 1 comes before row 2.
    EXPECT_EQ(Ids(*m_data.FindAchievementLevels(1, 5)), (std::vector<int>{3, 2}));
    EXPECT_EQ(m_data.FindAchievementLevels(3, 5), nullptr);
    EXPECT_EQ(m_data.GetAchievementTypes(1), (std::vector<int>{2, 5}));
    // Type 5 has level 1 only through row 3, so the rows of class 3 count for class 1 here as
    // well.
    EXPECT_EQ(m_data.GetAchievementTypesAtLevel(1, 1), (std::vector<int>{2, 5}));
    std::vector<const SAchievementSetting*> achievements;
    m_data.GetAchievementsOfClass(1, achievements);
    EXPECT_EQ(Ids(achievements), (std::vector<int>{1, 2, 3}));

    Load("FamousFamilyChapter",
         R"([{"Id": 2, "CountryId": 7}, {"Id": 1, "CountryId": 7}, {"Id": 3, "CountryId": 8}])");
    Load("FamousFamilyNode", R"([{"Id": 5, "FamousFamilyChapterId": 1, "AreaId": 4, "NextNodeId": 6},
                                 {"Id": 6, "FamousFamilyChapterId": 3}])");
    // Chapters 2 and 1 both belong to country 7, and the lower Id is returned.
    EXPECT_EQ(m_data.FindFamousFamilyChapterOfCountry(7)->Id, 1);
    std::vector<const SFamousFamilyNodeSetting*> nodes;
    // Nodes reach their country through their chapter: node 5 is in chapter 1 of country 7, while
    // node 6 is in chapter 3 of country 8.
    m_data.GetFamousFamilyNodesOfCountry(7, nodes);
    EXPECT_EQ(Ids(nodes), std::vector<int>{5});
    EXPECT_EQ(m_data.FindFamousFamilyNodeBefore(6)->Id, 5);
    EXPECT_EQ(m_data.FindFamousFamilyNodeAt(1, 4)->Id, 5);

    Load("InvasionPoint",
         R"([{"Id": 2, "NeedScore": 50, "buffids": [3]}, {"Id": 1, "NeedScore": 10, "buffids": [1, 2]}])");
    std::vector<int> buffs;
    // A score equal to NeedScore is enough, so 50 reaches both rows. The buffs of the row that
    // needs 10 come first although it is loaded second.
    m_data.GetInvasionBuffIds(50, buffs);
    EXPECT_EQ(buffs, (std::vector<int>{1, 2, 3}));
    buffs.clear();
    m_data.GetInvasionBuffIds(0, buffs);
    EXPECT_TRUE(buffs.empty());
}

TEST_F(QueriesTest, RequiredPredicatesMissingPassNothing) {
    Load("Troop", R"([{"Id": 1, "Stage": 4}, {"Id": 2}])");
    std::vector<const STroopSetting*> troops;
    // An empty predicate selects no row instead of being called, which would throw if it is a
    // std::function.
    EXPECT_EQ(m_data.GetTroopSettings(&troops, {}), 0);
    // The output vector is optional: with null the matching rows are only counted.
    EXPECT_EQ(m_data.GetTroopSettings(nullptr, [](const STroopSetting* t) { return t->Id > 1; }), 1);
    EXPECT_EQ(m_data.GetTroopSettings(&troops, [](const STroopSetting*) { return true; }), 2);
    EXPECT_EQ(Ids(troops), (std::vector<int>{1, 2}));
    EXPECT_EQ(m_data.FindTroopByStage(4)->Id, 1);
    EXPECT_EQ(m_data.GetSkeletonSettings(nullptr, {}), 0);
}

}  // namespace
