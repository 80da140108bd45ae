// The faction's collections over a battle played through the game
// controller: areas by level, key and symbol, cities, and legions by role.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "battle/CommandTestSupport.h"

namespace battletest {
namespace {

class BattleFactionQueryTest : public CommandTest {
protected:
    static std::vector<int> Ids(const std::vector<CBattleAreaInfo*>& areas) {
        std::vector<int> ids;
        for (const CBattleAreaInfo* area : areas) ids.push_back(area->GetId());
        return ids;
    }
    static std::vector<int> Ids(const std::vector<CBattleLegionInfo*>& legions) {
        std::vector<int> ids;
        for (const CBattleLegionInfo* legion : legions) ids.push_back(legion->GetId());
        return ids;
    }
};

TEST_F(BattleFactionQueryTest, CollectionsOfAreasAndLegions) {
    pb::BattleArgs args = Row(6);
    // Faction 3 is the player's computer ally; faction 4 holds nothing.
    AddFaction(args, 3, 1);
    AddFaction(args, 4, 4);
    // Area 1 seats city 1 with a town of level 1, area 2 city 2 with an outpost of level 2.
    FindAreaArgs(args, 1)->set_primary(true);
    FindAreaArgs(args, 1)->set_cityid(1);
    Build(args, 1, 1050100);
    FindAreaArgs(args, 2)->set_primary(true);
    FindAreaArgs(args, 2)->set_cityid(2);
    FindAreaArgs(args, 2)->set_symbol(1 | 4);
    Build(args, 2, 1053200);
    FindAreaArgs(args, 3)->set_factionid(3);
    for (const int key : {2, 3, 4, 5, 6}) FindAreaArgs(args, key)->set_iskey(true);
    Soldiers(args, 10, 1, 1)->mutable_general()->set_id(501);
    Soldiers(args, 11, 5, 1)->set_iskey(true);
    Soldiers(args, 12, 6, 2)->set_iskey(true);
    Start(args);
    const CBattleFactionInfo& player = Player();
    std::vector<CBattleAreaInfo*> areas;
    std::vector<CBattleLegionInfo*> legions;

    player.GetPrimaryAreasN(1, &areas);
    EXPECT_EQ(Ids(areas), (std::vector<int>{1, 2}));
    player.GetPrimaryAreasN(2, &areas);
    EXPECT_EQ(Ids(areas), (std::vector<int>{2}));
    EXPECT_EQ(player.GetPrimaryAreasN(3, nullptr), 0);

    // Key areas held by the group, by owner (2, and the ally's 3) or by a legion (5).
    player.GetKeyAreas(&areas);
    EXPECT_EQ(Ids(areas), (std::vector<int>{2, 3, 5}));
    // With the free ones: area 4 has nobody on it; area 6 holds the rival's legion.
    player.GetKeyAreasIncFree(&areas);
    EXPECT_EQ(Ids(areas), (std::vector<int>{2, 3, 4, 5}));

    player.GetSymbolAreas(4, &areas);
    EXPECT_EQ(Ids(areas), (std::vector<int>{2}));
    EXPECT_EQ(player.GetSymbolAreas(2, nullptr), 0);
    EXPECT_EQ(player.GetFirstSymbolArea(), Area(2));
    EXPECT_EQ(Faction(2)->GetFirstSymbolArea(), nullptr);

    EXPECT_TRUE(player.HasAnyArea());
    EXPECT_FALSE(Faction(4)->HasAnyArea());
    EXPECT_TRUE(player.HasCity(2));
    EXPECT_FALSE(player.HasCity(3));
    std::set<int> cities;
    player.GetCityIds(cities);
    EXPECT_EQ(cities, (std::set<int>{1, 2}));
    EXPECT_EQ(player.GetGroupPrimaryAreaCount(), 2) << "the ally seats no city";
    // Two seats as near the centre: the first stays; without it, the other.
    EXPECT_EQ(player.GetCentralPrimaryArea(nullptr), Area(1));
    EXPECT_EQ(player.GetCentralPrimaryArea(Area(1)), Area(2));
    EXPECT_EQ(Faction(4)->GetCentralPrimaryArea(nullptr), nullptr);

    player.GetKeyLegions(&legions);
    EXPECT_EQ(Ids(legions), (std::vector<int>{11}));
    player.GetGeneralLegions(&legions);
    EXPECT_EQ(Ids(legions), (std::vector<int>{10}));
    player.GetSoldierLegions(&legions);
    EXPECT_EQ(Ids(legions), (std::vector<int>{11}));
    // An order, a target and mobility left.
    EXPECT_EQ(player.GetAimedLegions(nullptr), 0);
    Legion(10)->SetAIStrategy(3, false);
    EXPECT_EQ(player.GetAimedLegions(nullptr), 0) << "no target yet";
    Legion(10)->SetTargetAreaId(1);
    player.GetAimedLegions(&legions);
    EXPECT_EQ(Ids(legions), (std::vector<int>{10}));
    Legion(10)->SetMobility(0);
    EXPECT_EQ(player.GetAimedLegions(nullptr), 0);
}

}  // namespace
}  // namespace battletest
