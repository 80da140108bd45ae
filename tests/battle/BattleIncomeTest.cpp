// Terrain types and main buildings of areas, their incomes, city levels and
// buildings, the fortress spread, troop levels and what may be built.
#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleTestSupport.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

// Keeps the order of GetTerrainTypes, so comparisons in the tests pin the order of the types as
// well as their ids. A type id can't be had by cutting digits off a terrain id: terrain 1050200
// gives 10502, but the swamp 1091000 gives 10902.
std::vector<int> TypeIds(const CBattleAreaInfo& area) {
    std::vector<int> ids;
    for (const STerrainTypeSetting* type : area.GetTerrainTypes()) ids.push_back(type->Id);
    return ids;
}

// Six areas of 2 x 2 cells on map 7 (areas 1 2 3 over 4 5 6; area n's first
// cell is listed below); all of city 1 but area 6, with area 1 the seat.
class BattleIncomeTest : public BattleModelTest {
protected:
    // Indexed by area id, with slot 0 unused. The map has 30 columns, so area 5, at column 2 of
    // row 2, starts at cell 2 * 30 + 2 = 62.
    static constexpr int kFirstCell[7] = {0, 0, 2, 4, 60, 62, 64};
    // The record a battle is built from. Tests edit it first and then call Build; those that need
    // a second setup change it again and rebuild.
    pb::BattleArgs m_args;

    // The base fixture is set up first. Area 6 is skipped by the loop and so stays without a city
    // or owner, which the tests use as the neutral case.
    void SetUp() override {
        BattleModelTest::SetUp();
        m_args = FieldBattle(7, SField{});
        AddFaction(m_args, 1, 1, true);
        AddFaction(m_args, 2, 2);
        for (int id = 1; id <= 5; ++id) {
            FindAreaArgs(m_args, id)->set_cityid(1);
            FindAreaArgs(m_args, id)->set_factionid(1);
        }
        FindAreaArgs(m_args, 1)->set_primary(true);
        m_args.set_refstageid(1);
    }
    // Returns the new record so that a caller can set further fields on it before Build, as the
    // fortress test does with its strength percents. The order of calls here does not decide which
    // building an area takes as its main one; the cell order does.
    pb::BattleBuildingArgs* AddBuilding(int cell, int terrain, std::vector<int> facilities = {}) {
        pb::BattleBuildingArgs* building = m_args.add_buildings();
        building->set_gridid(cell);
        building->set_terrainid(terrain);
        for (int facility : facilities) building->add_facilityids(facility);
        return building;
    }
    // Looks the area up in the current battle on each call and expects the id to exist. After a
    // rebuild, call it again rather than holding on to an earlier reference.
    CBattleAreaInfo& Area(int id) { return *m_battle->GetArea(id); }
    // Covers all areas before anything is checked, because some results reach across areas: the
    // city level of area 2, for example, depends on the building in area 1.
    void RefreshAll() {
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->RefreshTerrainTypes();
    }
};

// Coins sum to 10 + 12 + 8 = 30 before the percents apply one after the other in whole numbers.
// The total percent also raises tech from 4 to 6 and food from 6 to 9, while the coin percent
// leaves those two alone.
TEST_F(BattleIncomeTest, IncomesAddTerrainAndFacilitiesThenThePercents) {
    AddBuilding(0, 1050200, {601, 602});  // a city: coin 10, tech 4; facilities coin 12 + 8, food 6
    Build(m_args);
    RefreshAll();
    CBattleAreaInfo& area = Area(1);
    EXPECT_EQ(TypeIds(area), std::vector<int>{10502}) << "the city keeps the cells' terrain out";
    EXPECT_EQ(area.GetIncomeCoin(), 30);
    area.GetProps().ExtraTotalIncome = 50;
    area.GetProps().ExtraCoinIncome = -10;
    // The order matters: taking the coin percent first would give 30 - 3 = 27, then 27 + 13 = 40.
    EXPECT_EQ(area.GetIncomeCoin(), 41) << "30, then 45, then 45 - 4";
    EXPECT_EQ(area.GetIncomeTech(), 6);
    EXPECT_EQ(area.GetIncomeFood(), 9);
    EXPECT_EQ(area.GetIncomeMana(), 0);
    area.GetProps().IgnoreFunc = true;
    for (int income :
         {area.GetIncomeCoin(), area.GetIncomeTech(), area.GetIncomeFood(), area.GetIncomeMana()}) {
        EXPECT_EQ(income, 0);
    }
}

// The same city and facilities as in the test above, but game mode 1 reads other columns: coin
// falls from 30 to 10, tech rises from 4 to 43, and the food of 6 is gone.
TEST_F(BattleIncomeTest, ConquestsCountOnlyTheConquestColumns) {
    AddBuilding(0, 1050200, {601, 602});
    m_args.set_gamemode(1);
    Build(m_args);
    RefreshAll();
    EXPECT_EQ(Area(1).GetIncomeCoin(), 7 + 1 + 2);
    EXPECT_EQ(Area(1).GetIncomeTech(), 40 + 3);
    EXPECT_EQ(Area(1).GetIncomeFood(), 0);
    EXPECT_EQ(Area(2).GetIncomeCoin(), 1) << "plain ground's conquest coin";
}

// Two cells carry swamp, yet the type counts once, so the sum is -5 and not -10. A positive
// percent makes a negative sum larger, and the result still has to end at zero.
TEST_F(BattleIncomeTest, ANegativeSumGivesNothing) {
    for (int cell : {2, 3}) FindGridArgs(m_args, cell)->set_terrainids(1, 1091000);  // swamp: coin -5
    Build(m_args);
    RefreshAll();
    EXPECT_EQ(TypeIds(Area(2)), std::vector<int>{10902});
    EXPECT_EQ(Area(2).GetIncomeCoin(), 0);
    Area(2).GetProps().ExtraTotalIncome = 100;
    EXPECT_EQ(Area(2).GetIncomeCoin(), 0) << "-5, then -10";
}

// Area 3 shows the order of the two rules. Its cells yield plain ground, hills, forest; the limit
// of two drops the forest, and only then does plain ground give way to the hills, leaving one
// type. In area 5 the market's type does not push plain ground out, since it comes from a building
// and not from a cell.
TEST_F(BattleIncomeTest, CellsAddTwoTypesAndDropPlainGroundBesideAnother) {
    FindGridArgs(m_args, 33)->set_terrainids(1, 1030000);  // hills in area 2
    FindGridArgs(m_args, 34)->set_terrainids(1, 1030000);  // hills and forest in area 3
    FindGridArgs(m_args, 35)->set_terrainids(1, 1020000);
    AddBuilding(60, 1095000);  // a wall in area 4 keeps the cells' terrain out
    AddBuilding(62, 1060100);  // a market in area 5
    Build(m_args);
    RefreshAll();
    EXPECT_EQ(TypeIds(Area(1)), std::vector<int>{10000});
    EXPECT_EQ(TypeIds(Area(2)), std::vector<int>{10300});
    EXPECT_EQ(TypeIds(Area(3)), (std::vector<int>{10300}))
        << "of 10000, 10300, 10200 only the first two count";
    EXPECT_EQ(TypeIds(Area(4)), std::vector<int>{10950});
    EXPECT_EQ(Area(4).GetBuilding(), nullptr) << "a plain feature is no main building";
    EXPECT_EQ(TypeIds(Area(5)), (std::vector<int>{10601, 10000}));
    EXPECT_EQ(Area(5).GetBuilding(), m_battle->GetBuilding(62));
    EXPECT_EQ(Area(2).GetEntryCost(), 4);
}

// The buildings are added out of cell order on purpose, so the town can win only by its cell. The
// market on cell 31 leaves the battle itself, not just the area, which is why the saved record
// holds two buildings.
TEST_F(BattleIncomeTest, ASecondFunctionalBuildingOnAnAreaIsRemoved) {
    AddBuilding(31, 1060100);
    AddBuilding(1, 1050100);
    AddBuilding(30, 1095000);
    Build(m_args);
    RefreshAll();
    // Cells in order 0, 1, 30, 31: the town on cell 1 comes first.
    EXPECT_EQ(Area(1).GetBuilding(), m_battle->GetBuilding(1));
    EXPECT_EQ(m_battle->GetBuilding(31), nullptr);
    EXPECT_NE(m_battle->GetBuilding(30), nullptr) << "plain features stay";
    EXPECT_EQ(TypeIds(Area(1)), (std::vector<int>{10501, 10950}));
    EXPECT_EQ(Area(1).GetCustomBuildingLimit(), 1);
    EXPECT_GE(m_displays.visibleRefreshes, 1);
    EXPECT_EQ(Save().buildings_size(), 2);
}

TEST_F(BattleIncomeTest, TheCentreFollowsTheCellsUnlessADirectionIsSet) {
    FindAreaArgs(m_args, 2)->set_centerdir(3);
    FindAreaArgs(m_args, 2)->mutable_centerpos()->set_x(7);
    Build(m_args);
    RefreshAll();
    // Area 1: cells (0,0) (1,0) (0,1) (1,1): x -27.5, 27.5, 0, 55; y 0, 0, 48, 48.
    EXPECT_EQ(Area(1).GetCenterPos(), (SBattlePoint{13, 24}));
    // With a direction set, the stored point stands and the cells are not averaged.
    EXPECT_EQ(Area(2).GetCenterPos(), (SBattlePoint{7, 0}));
}

// Area 2 has no building of its own and reads level 2 through the seat, area 1.
TEST_F(BattleIncomeTest, CityLevelComesFromTheSeatsFirstCell) {
    AddBuilding(0, 1050200);
    Build(m_args);
    RefreshAll();
    EXPECT_EQ(Area(2).GetCityLevel(), 2);
    EXPECT_EQ(Area(1).GetCityLevel(), 2);
    EXPECT_EQ(Area(6).GetCityLevel(), 0) << "the neutral city has no seat";

    // The city is still the seat's main building on cell 31, but the level is looked up on the
    // seat's first cell, 0, and so drops to zero.
    m_args.mutable_buildings(0)->set_gridid(31);  // the same city on another cell of the seat
    Build(m_args);
    RefreshAll();
    EXPECT_EQ(Area(1).GetBuilding()->GetCell().GetId(), 31);
    EXPECT_EQ(Area(2).GetCityLevel(), 0);
}

// The question is put to area 5, which has no building, and the answer covers its whole city. The
// town on cell 0 is left out by its function and the market on cell 64 by its city.
TEST_F(BattleIncomeTest, CityBuildingsAreTheMainBuildingsOfFunctionsTwoAndThree) {
    AddBuilding(0, 1050100);
    AddBuilding(2, 1060100);
    AddBuilding(4, 1080100);
    AddBuilding(60, 1060100);
    AddBuilding(64, 1060100);  // area 6 is not of city 1
    Build(m_args);
    RefreshAll();
    std::vector<CBattleBuildingInfo*> buildings;
    EXPECT_EQ(Area(5).GetCityBuildings(&buildings), 3);
    std::vector<int> cells;
    for (const CBattleBuildingInfo* building : buildings) cells.push_back(building->GetCell().GetId());
    EXPECT_EQ(cells, (std::vector<int>{2, 4, 60}));
    // A null list is allowed when just the count is wanted.
    EXPECT_EQ(Area(1).GetCityBuildings(nullptr), 3);
}

// PrepareForPlay does the spreading, and no separate RefreshAll is needed before the checks. New
// outposts stand on the first cell of their area and take over the fortress's strength percents,
// 80 and 60. Area 3 does not touch area 1 and gets no protector.
TEST_F(BattleIncomeTest, AFortressSpreadsOutpostsOverItsNeighbours) {
    pb::BattleBuildingArgs* fortress = AddBuilding(0, 1050100, {611});
    fortress->set_defstrengthpercent(80);
    fortress->set_curstrengthpercent(60);
    AddBuilding(2, 1060100);   // area 2: a market, replaced
    AddBuilding(60, 1070100);  // area 4: an outpost already
    m_args.set_gamemode(0);
    Build(m_args);
    m_battle->PrepareForPlay();
    EXPECT_EQ(m_host.preparedForPlay, 1);

    CBattleAreaInfo& seat = Area(1);
    std::vector<int> covered;
    for (const CBattleAreaInfo* area : seat.GetCoveredAreas()) covered.push_back(area->GetId());
    EXPECT_EQ(covered, (std::vector<int>{2, 4, 5}));
    for (int id : {2, 4, 5}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Area(id).GetProtector(), &seat);
        const CBattleBuildingInfo* outpost = m_battle->GetBuilding(kFirstCell[id]);
        ASSERT_NE(outpost, nullptr);
        EXPECT_EQ(outpost->GetTerrainSetting()->Id, 1070100) << "the first outpost of level 1";
        EXPECT_EQ(Area(id).GetBuilding(), outpost);
        EXPECT_EQ(TypeIds(Area(id)).front(), 10701);
    }
    EXPECT_EQ(m_battle->GetBuilding(kFirstCell[2])->GetDefStrengthPercent(), 80);
    EXPECT_EQ(m_battle->GetBuilding(kFirstCell[5])->GetCurStrengthPercent(), 60);
    EXPECT_EQ(m_battle->GetBuilding(kFirstCell[4])->GetDefStrengthPercent(), 100)
        << "an outpost is kept as it was";
    EXPECT_EQ(Area(3).GetProtector(), nullptr);
}

// Legions 1 and 2 are of the same troop 31101; what differs is the town in area 1, while area 2
// has no main building to hold.
TEST_F(BattleIncomeTest, AGarrisonWithoutABuildingLosesItsStrength) {
    AddLegion(m_args, 1, 1, 1, 31101)->set_strength(40);
    AddLegion(m_args, 2, 2, 1, 31101)->set_strength(40);
    AddLegion(m_args, 3, 3, 1)->set_strength(40);
    AddBuilding(0, 1050100);
    Build(m_args);
    RefreshAll();
    EXPECT_EQ(m_battle->GetLegion(1)->GetStrength(), 40);
    EXPECT_EQ(m_battle->GetLegion(2)->GetStrength(), 0);
    EXPECT_EQ(m_battle->GetLegion(3)->GetStrength(), 40) << "not a garrison";
}

TEST_F(BattleIncomeTest, TroopLevelsByModeFactionAndProps) {
    m_bundle.Load("General", R"([{"Id": 1001}])");
    AddLegion(m_args, 1, 1, 1)->mutable_general()->set_id(1001);
    m_args.mutable_factions(0)->set_troopextralevel(2);
    // Faction id 0 passes null, and the level is then worked out for the area's owner. The owner's
    // extra level of 2 is part of those sums, but is missing when faction 2 asks.
    const auto level = [this](int areaId, int troopId, int factionId) {
        const STroopSetting& troop = *m_bundle.data.GetTroopTable().Map.at(troopId);
        const CBattleFactionInfo* faction = factionId != 0 ? m_battle->GetFaction(factionId) : nullptr;
        return Area(areaId).GetTroopExtraLevel(troop, faction);
    };
    m_host.playerTroopLevels[11101] = 5;
    Build(m_args);
    EXPECT_EQ(level(1, 11101, 0), 5 + 2) << "the player's own troop";
    EXPECT_EQ(level(1, 11201, 0), 2 + 2) << "a troop the player lacks: the stage's player base";
    EXPECT_EQ(level(1, 11101, 2), 3) << "another faction: the stage's base";
    EXPECT_EQ(level(6, 11101, 0), 0) << "an unowned area grants nothing";
    // Props by troop id and by type: 11101 rates B above A, so its type is TypeB 2.
    Area(1).GetProps().ExtraTroopIdLevels[11101] = 4;
    Area(1).GetProps().ExtraTroopTypeLevels[2] = 1;
    // A decoy: if type 1 were counted as well, the sum below would be far above 12.
    Area(1).GetProps().ExtraTroopTypeLevels[1] = 100;
    EXPECT_EQ(level(1, 11101, 0), 5 + 2 + 4 + 1);
    Area(1).GetProps().ExtraTroopIdLevels[11101] = 40;
    // The sum is 5 + 2 + 40 + 1 = 48, held at the upper limit of 30.
    EXPECT_EQ(level(1, 11101, 0), 30);
    Area(1).GetProps().ExtraTroopIdLevels[11101] = -40;
    // Here 5 + 2 - 40 + 1 = -32 is raised to zero.
    EXPECT_EQ(level(1, 11101, 0), 0);
    Area(1).GetProps() = BattleAreaProps();

    // What remains in mode 4 is the faction's extra level of 2, so faction 2, which has none, gets
    // zero.
    m_args.set_gamemode(4);
    Build(m_args);
    EXPECT_EQ(level(1, 11101, 0), 2) << "rogue battles ignore the stage and the store";
    EXPECT_EQ(level(1, 11101, 2), 0);

    m_args.set_gamemode(5);
    m_host.expeditionLevels[1001] = 6;
    Build(m_args);
    EXPECT_EQ(level(1, 11101, 0), 6 + 2) << "the expedition's level of the legion's general";
    EXPECT_EQ(level(2, 11101, 0), 2) << "no legion here";

    m_args.set_gamemode(1);
    Build(m_args);
    EXPECT_EQ(level(1, 11101, 0), 2 + 2) << "a plain conquest uses the stage's player base";
    // With domain 1 the conquest goes back to the player's own troop level, 5, in place of the
    // stage's base of 2.
    m_args.set_domain(1);
    Build(m_args);
    EXPECT_EQ(level(1, 11101, 0), 5 + 2);
}

// Half of area 2's cells are still plain, but hills beside them drop plain ground from its types,
// and the town no longer fits.
TEST_F(BattleIncomeTest, BuildableTerrainsFitTheAreasTypes) {
    FindGridArgs(m_args, 2)->set_terrainids(1, 1030000);
    FindGridArgs(m_args, 3)->set_terrainids(1, 1030000);
    Build(m_args);
    RefreshAll();
    std::vector<const STerrainSetting*> terrains;
    Area(1).GetBuildableTerrains(terrains);
    ASSERT_EQ(terrains.size(), 1u);
    EXPECT_EQ(terrains[0]->Id, 1050100);
    // The list still holds the town from the first call, so an empty result also shows that the
    // call clears it.
    Area(2).GetBuildableTerrains(terrains);
    EXPECT_TRUE(terrains.empty()) << "hills without plain ground";
}

}  // namespace
