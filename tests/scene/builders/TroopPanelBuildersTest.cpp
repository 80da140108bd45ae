/*
 * Checks the helpers that order legion buffs, total gemstone stats, plan stones for formula slots
 * and add upgrade rows to a form. Most tests pass plain values straight to a helper and compare
 * the output vector, which several of them reuse with old content so that a missing reset would
 * show. The later gemstone tests load tables first, because the helpers then look up a stone's
 * type and level by its id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuilderFixture.h"
#include "ProfileDotFakes.h"
#include "builders/TroopPanelBuilders.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

// The collector reads the kind through the kindOf callback, so this local struct can stand as a
// buff; the name serves just to make the resulting order readable.
struct SBuff {
    int kind;
    const char* name;
};

}  // namespace

TEST_F(BuilderTest, LegionBuffsListKind300ThenGoodThenPlain) {
    SBuff a1{-1, "a1"}, h1{200, "h1"}, g1{1, "g1"}, t1{300, "t1"}, f1{400, "f1"};
    SBuff a2{-1, "a2"}, g2{1, "g2"}, t2{300, "t2"};
    const std::vector<SBuff*> first = {&a1, &g1, &h1, &t1, &f1};
    const std::vector<SBuff*> second = {&t2, &g2, &a2};
    const auto kindOf = [](const SBuff& buff) { return buff.kind; };
    const auto names = [](const std::vector<SBuff*>& list) {
        std::vector<std::string> out;
        for (const SBuff* buff : list) out.push_back(buff->name);
        return out;
    };
    // Starts with a stale entry: f1 has kind 400, which is never listed, so its absence from the
    // result also shows that the list was cleared first.
    std::vector<SBuff*> out = {&f1};
    CollectLegionBuffDisplays(first, second, out, true, kindOf);
    // Kind 300 comes from the second list alone: t2 leads while t1 is dropped. The kind 1 buffs of
    // both lists follow, then kinds -1 and 200 in list order, first list before second.
    EXPECT_EQ(names(out), (std::vector<std::string>{"t2", "g1", "g2", "a1", "h1", "a2"}));
    CollectLegionBuffDisplays(first, second, out, false, kindOf);
    EXPECT_EQ(names(out), (std::vector<std::string>{"g1", "g2", "a1", "h1", "a2"}));
}

TEST_F(BuilderTest, GemstoneSumsFillAsManyEntriesAsTheyHave) {
    SGemstoneSetting stone;
    stone.PlusInfantry = 1;
    stone.PlusCavalry = 2;
    stone.PlusArcher = 3;
    stone.PlusMorale = 4;
    stone.PlusBusiness = 5;
    stone.DamageDeepen = 6;
    stone.DamageResist = 7;
    std::vector<int> five(5, 0);
    AddGemstoneSettingStats(&stone, five);
    EXPECT_EQ(five, (std::vector<int>{1, 2, 3, 4, 5}));
    std::vector<int> four(4, 0);
    AddGemstoneSettingStats(&stone, four);
    // Four entries cannot hold the five basic stats, so nothing is written, not even the first
    // four.
    EXPECT_EQ(four, (std::vector<int>(4, 0)));
    std::vector<int> eight(8, 0);
    AddGemstoneSettingStats(&stone, eight);
    // With eight entries the two damage values land at indexes 6 and 7, and index 5 is left at 0.
    EXPECT_EQ(eight, (std::vector<int>{1, 2, 3, 4, 5, 0, 6, 7}));
    // Unknown stones add nothing to the fresh sum.
    SumGemstoneStats(kernel, {5001, 77}, eight);
    // The sum overwrites the totals of the previous step but keeps the vector's size of eight.
    EXPECT_EQ(eight, (std::vector<int>(8, 0)));
}

TEST_F(BuilderTest, GemstoneSlotsTakeTheFirstFittingStone) {
    SGemstoneFormulaSetting formula;
    formula.NeedLevel = 2;
    std::vector<int> out = {9};
    // No slots: fully assigned.
    EXPECT_TRUE(AssignGemstonesToSlots(&formula, {}, out));
    // The 9 put in beforehand must go: the output is rebuilt even when there is nothing to assign.
    EXPECT_TRUE(out.empty());

    formula.GemstoneTypes = {1, 1, 2};
    const std::vector<SOwnedGemstone> owned = {
        {701, 1, 1, 1}, {702, 1, 1, 3}, {703, 1, 1, 2}, {704, 2, 0, 5}};
    EXPECT_FALSE(PickGemstonesForFormula(&formula, owned, out));
    // Stone 701 is below level 2 and 704 has a count of 0. The first slot takes 702, whose single
    // copy is then used up, so the second takes 703. The type 2 slot stays 0, which makes the
    // result false though the partial plan is kept.
    EXPECT_EQ(out, (std::vector<int>{702, 703, 0}));
    EXPECT_FALSE(AssignGemstonesToSlots(nullptr, owned, out));
}

TEST_F(BuilderTest, UpgradeRowsHideEmptyValuesAndTheirSeparator) {
    ASSERT_NE(OpenForm("form_item_grid_demo"), nullptr);
    CElement* rows = harness->Find("rpt_upgrade_rows");
    ASSERT_NE(rows, nullptr);
    SetString("upgrade_fmt", "%s men");
    SetString("cur_key", "{0}4{1} walls");

    CElement* row = AddUpgradeValueRow(kernel, rows, "level", "", "5", "", false);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->FindElement("lbl_cur_value")->IsVisible());
    EXPECT_TRUE(row->FindElement("lbl_next_value")->IsVisible());
    // A plain next value is wrapped in colour markup, here "5" as "[#F0E0B0#5]".
    EXPECT_EQ(row->FindElement("lbl_next_value")->GetText(), "[#F0E0B0#5]");
    EXPECT_FALSE(row->FindElement("gbox_empty")->IsVisible());

    row = AddUpgradeValueRow(kernel, rows, "level", "4", " ", "upgrade_fmt", true);
    EXPECT_EQ(row->FindElement("lbl_cur_value")->GetText(), "4 men");
    // A single space counts as a value: it is shown as it is, without the "men" format, and the
    // separator stays visible.
    EXPECT_EQ(row->FindElement("lbl_next_value")->GetText(), " ");
    EXPECT_TRUE(row->FindElement("gbox_empty")->IsVisible());

    row = AddUpgradeTextRow(kernel, rows, "walls", "cur_key", "");
    // In a text row the string itself marks the coloured part: {0} becomes "[#F0E0B0#" and {1}
    // becomes "]".
    EXPECT_EQ(row->FindElement("lbl_cur_value")->GetText(), "[#F0E0B0#4] walls");
    EXPECT_FALSE(row->FindElement("lbl_next_value")->IsVisible());
    EXPECT_EQ(AddUpgradeValueRow(kernel, nullptr, "level", "4", "5", "", false), nullptr);
}

// The player's stones come from the bag in its order, with their type and
// their item's level; the plans run on them.
TEST_F(ProfileDotTest, OwnedGemstonesFeedTheSlotAndBestPlans) {
    LoadTables({{"Gemstone", R"([{"Id": 5101, "Type": 1}, {"Id": 5201, "Type": 2}])"}});
    CDataSystem& data = *kernel->GetDataSystem();
    corps->bag.AddItem(data.GetItemSetting(5201), 1);
    corps->bag.AddItem(data.GetItemSetting(1001), 4);
    corps->bag.AddItem(data.GetItemSetting(5101), 2);
    std::vector<SOwnedGemstone> owned;
    ASSERT_TRUE(CollectOwnedGemstones(kernel, owned));
    std::vector<std::vector<int>> rows;
    for (const SOwnedGemstone& stone : owned)
        rows.push_back({stone.id, stone.type, stone.count, stone.level});
    // Item 1001 has no Gemstone row and is skipped.
    EXPECT_EQ(rows, (std::vector<std::vector<int>>{{5201, 2, 1, 2}, {5101, 1, 2, 2}}));

    SGemstoneFormulaSetting formula;
    formula.GemstoneTypes = {1, 2};
    std::vector<int> planned;
    EXPECT_TRUE(PlanGemstoneSlots(kernel, &formula, planned));
    // The plan follows the formula's slots, type 1 then type 2, and not the bag's order.
    EXPECT_EQ(planned, (std::vector<int>{5101, 5201}));
    // Without a corps there is no best plan.
    EXPECT_FALSE(PlanBestGemstones(kernel, nullptr, planned));
}

// A Gemstone row missing its "Id" is stored under 0, which no item has: an
// empty slot (0) among the current stones must not be taken for it.
TEST_F(BuilderTest, BestGemstonesLeaveOutAStoneRowWithoutItem) {
    LoadTables({{"Item", builder_tables::kItems},
                {"Gemstone", R"([{"Type": 1}, {"Id": 5101, "Type": 1}, {"Id": 5102, "Type": 1}])"},
                {"GemstoneFormula", R"([{"Id": 1, "GemstoneTypes": [1]}])"}});
    // Makes sure the premise holds: without a row under 0 the lookup of the empty slot would prove
    // nothing.
    ASSERT_EQ(kernel->GetDataSystem()->GetGemstoneTable().Map.count(0), 1u) << "the damaged row";
    const std::vector<SOwnedGemstone> owned = {{5102, 1, 1, 3}};
    std::vector<int> best;
    ::testing::internal::CaptureStderr();
    // Capture begins after the tables are loaded, so the log holds just what this call writes. The
    // candidates are the owned 5102 and the current 5101; the 0 is an empty slot.
    EXPECT_TRUE(ChooseBestGemstones(kernel, owned, {0, 5101}, best));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(best, (std::vector<int>{5102})) << "the level 2 stone gives way to the level 3 one";
    EXPECT_NE(log.find("Gemstone: the stone row 0 has no item"), std::string::npos) << log;
}
