// The battle's registries: an object leaving one, by replacement or removal,
// takes with it every pointer the battle keeps to it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "model/CBattleRegistry.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

struct SItem {
    int Key = 0;
    int Value = 0;
};

int KeyOf(const SItem& item) { return item.Key; }

TEST(BattleRegistryTest, EveryWayOutRunsTheHookOnceWhileTheObjectLives) {
    std::vector<int> displaced;
    CBattleRegistry<SItem> items(KeyOf, [&displaced](SItem& item) { displaced.push_back(item.Value); });
    SItem* first = items.Add(std::make_unique<SItem>(SItem{1, 10}));
    items.Add(std::make_unique<SItem>(SItem{2, 20}));
    EXPECT_EQ(items.Find(1), first);
    EXPECT_TRUE(displaced.empty());

    std::unique_ptr<SItem> old = items.Replace(std::make_unique<SItem>(SItem{1, 11}));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->Value, 10);
    EXPECT_EQ(items.Find(1)->Value, 11);

    // Re-adding the registered object changes nothing.
    EXPECT_EQ(items.Replace(std::unique_ptr<SItem>(items.Find(1))), nullptr);
    EXPECT_EQ(items.Find(1)->Value, 11);

    std::unique_ptr<SItem> taken = items.Extract(2);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(items.Find(2), nullptr);
    EXPECT_FALSE(items.Erase(2));
    EXPECT_EQ(items.Extract(7), nullptr);
    EXPECT_TRUE(items.Erase(1));
    EXPECT_EQ(displaced, (std::vector<int>{10, 20, 11}));

    items.Add(std::make_unique<SItem>(SItem{3, 30}));
    items.Clear();
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(displaced.size(), 3u);
}

// Small keys are found through a table, others through the map: both answer
// alike through adding, replacing, taking out and clearing.
TEST(BattleRegistryTest, EveryKeyIsFoundUntilItsObjectLeaves) {
    CBattleRegistry<SItem> items(KeyOf);
    for (const int key : {0, 1, 65535, 65536, 1 << 20, -1, -70000}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(items.Find(key), nullptr);
        SItem* added = items.Add(std::make_unique<SItem>(SItem{key, 1}));
        EXPECT_EQ(items.Find(key), added);
        std::unique_ptr<SItem> old = items.Replace(std::make_unique<SItem>(SItem{key, 2}));
        EXPECT_EQ(old.get(), added);
        ASSERT_NE(items.Find(key), nullptr);
        EXPECT_EQ(items.Find(key)->Value, 2);
        EXPECT_TRUE(items.Erase(key));
        EXPECT_EQ(items.Find(key), nullptr);
        items.Add(std::make_unique<SItem>(SItem{key, 3}));
        EXPECT_EQ(items.EraseIf([](const SItem& item) { return item.Value == 3; }), 1u);
        EXPECT_EQ(items.Find(key), nullptr);
        items.Add(std::make_unique<SItem>(SItem{key, 4}));
        items.Clear();
        EXPECT_EQ(items.Find(key), nullptr);
    }
    // A key past the table's end finds nothing and grows nothing.
    items.Add(std::make_unique<SItem>(SItem{3, 5}));
    EXPECT_EQ(items.Find(40000), nullptr);
    EXPECT_EQ(items.Find(3)->Value, 5);
}

// Four areas of one city; faction 1 the player, faction 2 the one whose turn it is.
class BattleRegistryModelTest : public BattleModelTest {
protected:
    pb::BattleArgs m_args;

    void SetUp() override {
        BattleModelTest::SetUp();
        SField field;
        field.w = 4;
        field.h = 4;
        m_args = FieldBattle(7, field);
        AddFaction(m_args, 1, 1, true);
        AddFaction(m_args, 2, 2);
        AddFaction(m_args, 3, 2);
        for (int id = 1; id <= 4; ++id) {
            FindAreaArgs(m_args, id)->set_cityid(1);
            FindAreaArgs(m_args, id)->set_factionid(1);
        }
        FindAreaArgs(m_args, 1)->set_primary(true);
        AddLegion(m_args, 5, 2, 1);
        Build(m_args);
    }
};

TEST_F(BattleRegistryModelTest, AReplacedFactionClearsTheCachedFactionPointers) {
    CBattleInfo& battle = *m_battle;
    ASSERT_EQ(battle.GetPlayerFaction(), battle.GetFaction(1));
    battle.SetCurrentFaction(battle.GetFaction(2));
    battle.SetPreviousFaction(battle.GetFaction(1));

    CBattleFactionInfo* player = CBattleFactionInfo::Create(battle, 1);
    EXPECT_EQ(battle.GetFaction(1), player);
    EXPECT_EQ(battle.GetPlayerFaction(), nullptr);
    EXPECT_EQ(battle.GetPreviousFaction(), nullptr);
    EXPECT_EQ(battle.GetCurrentFaction(), battle.GetFaction(2));  // not displaced

    CBattleFactionInfo::Create(battle, 2);
    EXPECT_EQ(battle.GetCurrentFaction(), nullptr);
}

TEST_F(BattleRegistryModelTest, ADisplacedLegionOrAreaLeavesNothingPointingAtIt) {
    CBattleInfo& battle = *m_battle;
    CBattleAreaInfo* standing = battle.GetArea(2);
    ASSERT_EQ(standing->GetLegion(), battle.GetLegion(5));

    // Replaced under its id: the area no longer holds the old legion.
    CBattleLegionInfo* again = CBattleLegionInfo::Create(battle, 5, false);
    EXPECT_EQ(standing->GetLegion(), nullptr);
    again->SetArea(standing);
    EXPECT_TRUE(battle.RemoveLegion(5));
    EXPECT_EQ(standing->GetLegion(), nullptr);

    // A seat replaced under its id leaves the list and the city's seat.
    ASSERT_EQ(battle.GetPrimaryArea(1), battle.GetArea(1));
    CBattleAreaInfo* old = battle.GetArea(1);
    CBattleAreaInfo* fresh = CBattleAreaInfo::Create(battle, 1, 1);
    EXPECT_EQ(battle.GetPrimaryArea(1), nullptr);
    const std::vector<CBattleAreaInfo*>& list = battle.GetAreaList();
    EXPECT_EQ(std::count(list.begin(), list.end(), fresh), 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), old), 0);
    EXPECT_EQ(list.size(), 4u);
}

}  // namespace
