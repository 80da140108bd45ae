// Raising a building on an empty own area over the demo battle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/dialogs/CSceneBattleCreateBuilding.h"
#include "command/BattleBuildingCommands.h"
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "scene/battle_dialogs/BattleDialogFixture.h"
#include "widgets/CRepeaterItem.h"

namespace {

class CreateBuildingTest : public BattleDialogTest {
protected:
    // A tower may go up on open ground while the test runs.
    void SetUp() override {
        BattleDialogTest::SetUp();
        m_tower = FindRow(kernel->GetDataSystem()->GetTerrainTypeTable().Map, 10801);
        ASSERT_NE(m_tower, nullptr);
        m_towerGrounds = m_tower->BuildableTerrainTypes;
        m_tower->BuildableTerrainTypes = {10000, 10200, 10300, 10400, 10900};
    }
    void TearDown() override {
        if (m_tower != nullptr) m_tower->BuildableTerrainTypes = m_towerGrounds;
        BattleDialogTest::TearDown();
    }
    STerrainTypeSetting* m_tower = nullptr;
    std::vector<int> m_towerGrounds;

    // An own area without building where something can be built, its legion moved away.
    CBattleAreaInfo* BuildableArea() const {
        for (int id : {101, 102, 103, 104, 201, 202, 203, 204, 301, 302, 303, 304}) {
            CBattleAreaInfo* area = Area(id);
            if (area == nullptr || area->GetFaction() != player || area->GetBuilding() != nullptr) continue;
            if (CBattleLegionInfo* legion = area->GetLegion()) legion->SetArea(nullptr);
            std::vector<const STerrainSetting*> terrains;
            area->GetBuildableTerrains(terrains);
            for (const STerrainSetting* terrain : terrains) {
                const STerrainTypeSetting* type =
                    FindRow(kernel->GetDataSystem()->GetTerrainTypeTable().Map, terrain->TypeId);
                if (controller->CanCreateBuilding(area, type, nullptr, nullptr)) return area;
            }
        }
        return nullptr;
    }
};

// The area bar's build action: the dialog pauses the battle, a row's button
// queues the building and the area carries it once the command has run.
TEST_F(CreateBuildingTest, ARowsButtonBuildsOnTheAreaAndCloses) {
    player->SetCoin(5000);
    player->SetTech(5000);
    CBattleAreaInfo* area = BuildableArea();
    ASSERT_NE(area, nullptr);
    auto* dialog =
        dynamic_cast<CSceneBattleCreateBuilding*>(OpenWith(CSceneBattleCreateBuilding::kName, area));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(controller->IsPaused());
    CRepeater* rows = Repeater("rpt_building");
    ASSERT_NE(rows, nullptr);
    CElement* build = nullptr;
    for (int i = 0; i < rows->GetItemCount() && build == nullptr; ++i) {
        CElement* button = rows->GetItem(i)->FindElement("btn_build");
        if (button->IsEnabled()) build = button;
    }
    ASSERT_NE(build, nullptr);
    ASSERT_TRUE(harness->WatchBattle());
    harness->Top()->DispatchGuiEvent(2, build, 0);
    EXPECT_TRUE(WaitClosed(CSceneBattleCreateBuilding::kName));
    EXPECT_FALSE(controller->IsPaused());
    ASSERT_EQ(harness->GetBattleEvents().Count(BattleEvent::kCommandPushed), 1);
    EXPECT_EQ(static_cast<const IBattleCommand*>(harness->GetBattleEvents().events.front().second)->GetType(),
              CBattleCreateBuildingCommand::kType);
    ASSERT_TRUE(RunCommands());
    EXPECT_NE(area->GetBuilding(), nullptr);
}

// The troops a building would host: banned by the stage is never listed,
// even where the country allows the troop.
TEST_F(CreateBuildingTest, TheTroopFilterFollowsTheStageTheHostAndTheLists) {
    CBattleAreaInfo* area = Area(101);
    auto* dialog =
        dynamic_cast<CSceneBattleCreateBuilding*>(OpenWith(CSceneBattleCreateBuilding::kName, area));
    ASSERT_NE(dialog, nullptr);
    CDataSystem& data = *kernel->GetDataSystem();
    STerrainSetting terrain;
    terrain.TypeId = 10503;
    const STerrainTypeSetting* capital = FindRow(data.GetTerrainTypeTable().Map, 10503);
    ASSERT_NE(capital, nullptr);
    SStageSetting* stage = FindRow(data.GetStageTable().Map, battle->GetRefStageId());
    ASSERT_NE(stage, nullptr) << "stage " << battle->GetRefStageId() << " of "
                              << data.GetStageTable().Map.size();
    const std::vector<int> banned = stage->BannedTroopIds;
    const STroopSetting* allowed = FindRow(data.GetTroopTable().Map, 11101);
    const STroopSetting* foreign = FindRow(data.GetTroopTable().Map, 11401);
    const STroopSetting* ship = FindRow(data.GetTroopTable().Map, 41101);
    ASSERT_NE(allowed, nullptr);
    ASSERT_NE(foreign, nullptr);
    ASSERT_NE(ship, nullptr);
    // The capital's first owned facility is a farm: nothing is hosted there.
    std::vector<const STroopSetting*> listed;
    CSceneBattleCreateBuilding::TroopFilter filter = dialog->GetBuildingTroopInfo(&terrain, listed);
    EXPECT_FALSE(filter(allowed));
    EXPECT_TRUE(listed.empty());

    // A terrain of a type whose first facility is the barracks.
    STerrainTypeSetting barracksType = *capital;
    barracksType.Id = 99999;
    barracksType.OwnedFacilityIds = {604};
    auto& types = const_cast<STerrainTypeTable&>(data.GetTerrainTypeTable());
    types.Map[barracksType.Id] = &barracksType;
    terrain.TypeId = barracksType.Id;
    const struct {
        const STroopSetting* troop;
        bool bannedByStage;
        bool passes;
    } cases[] = {
        {allowed, false, true},   // the country lists it
        {allowed, true, false},   // banned by the stage, allowed by the country
        {foreign, false, false},  // neither the country nor the city lists it
        {ship, false, false},     // hosted by a harbour, not the barracks
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.troop->Id);
        stage->BannedTroopIds = banned;
        if (row.bannedByStage) stage->BannedTroopIds.push_back(row.troop->Id);
        filter = dialog->GetBuildingTroopInfo(&terrain, listed);
        EXPECT_EQ(filter(row.troop), row.passes);
        EXPECT_EQ(std::find(listed.begin(), listed.end(), row.troop) != listed.end(), row.passes);
    }
    stage->BannedTroopIds = banned;
    types.Map.erase(barracksType.Id);
}

}  // namespace
