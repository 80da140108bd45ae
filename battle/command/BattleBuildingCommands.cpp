/*
 * Carries out the upgrading, building and removing of an area's building. CanExecute checks the
 * area, its owner and, where there is a price, the acting faction's means; OnStart then does all
 * the work in one go and moves to the finishing state. OnStart uses pointers and costs without
 * testing them again, so it must follow a successful CanExecute. Each command ends by marking the
 * buffs around the area dirty, since a changed building can affect its surroundings.
 */
#include "command/BattleBuildingCommands.h"

#include <cstdio>

#include "command/BattleCommandMovies.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "model/CBattleInfo.h"
#include "model/IBattleDisplay.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

// A facility of this type on the upgraded building sets the level to which RaiseZone lifts the
// type 19 facilities of the covered areas.
constexpr int kZoneFacility = 11;
constexpr int kZoneMemberFacility = 19;
constexpr int kCampCategory = 2;
constexpr int kTowerCategory = 3;
constexpr int kBuildRange = 60;
constexpr const char* kBuildEffect = "effect_ui20";

// Text beyond 95 characters is cut off, still with its terminator. A pattern with a single number
// ignores the second argument.
std::string Format(const char* pattern, int a, int b = 0) {
    char text[96];
    std::snprintf(text, sizeof(text), pattern, a, b);
    return text;
}

// Gives 0 for a missing area, so that a command can be printed even when it could not be executed.
int AreaId(const CBattleAreaInfo* area) { return area != nullptr ? area->GetId() : 0; }

// False when either pointer is null, so a caller may dereference both once this has passed.
bool OwnsArea(const CBattleAreaInfo* area, const CBattleFactionInfo* faction) {
    return area != nullptr && faction != nullptr && area->GetFactionId() == faction->GetId();
}

bool Affords(const CBattleFactionInfo& faction, int coin, int tech) {
    return faction.GetCoin() >= coin && faction.GetTech() >= tech;
}

// Does not check the balance; Affords must have passed with the same costs.
void Pay(CBattleFactionInfo& faction, int coin, int tech) {
    faction.SetCoin(faction.GetCoin() - coin);
    faction.SetTech(faction.GetTech() - tech);
}

// A building whose full strength is below 1 counts as undamaged, which also avoids a division by
// zero.
float StrengthShare(const CBattleBuildingInfo& building) {
    const int full = building.GetBaseMaxStrength();
    return full < 1 ? 1.0f : static_cast<float>(building.GetStrength()) / static_cast<float>(full);
}

}  // namespace

// ---- Upgrade facility ----

CBattleUpgradeFacilityCommand::CBattleUpgradeFacilityCommand(CBattleGameController& controller,
                                                             CBattleAreaInfo* area,
                                                             const SFacilitySetting* current)
    : IBattleAreaCommand(controller, area), m_current(current) {
    // The next level and its price are fixed when the command is made. A null next level makes
    // CanExecute refuse.
    m_next = controller.GetFacilityUpgradeCost(area, current, &m_coin, &m_tech);
}

std::string CBattleUpgradeFacilityCommand::ToString() const {
    return Format("BattleUpgradeFacilityCommand(%d, %d)", AreaId(m_area),
                  m_current != nullptr ? m_current->Id : 0);
}

bool CBattleUpgradeFacilityCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    // The order of the tests matters: OwnsArea rules out a null faction before Affords
    // dereferences it.
    return m_area != nullptr && m_area->GetStatus() == 0 && OwnsArea(m_area, faction) && m_next != nullptr &&
           m_area->GetBuilding() != nullptr && Affords(*faction, m_coin, m_tech);
}

void CBattleUpgradeFacilityCommand::OnStart() {
    CBattleFactionInfo& faction = *GetActingFaction();
    CBattleBuildingInfo& building = *m_area->GetBuilding();
    building.InstallFacility(*m_next);
    Pay(faction, m_coin, m_tech);
    if (CBattleBuildingInfo::IsLevelFacilityType(m_next->Type)) {
        const int c = m_current->Strength;
        const int n = m_next->Strength;
        // Strength grows in proportion to the two levels' values: 150 with a step from 200 to 300
        // becomes 150 * 300 / 200 = 225. The product is taken in 64 bits so that it cannot
        // overflow before the division. When the old value is below 1 or the new one is no higher,
        // the building gets its full base strength instead.
        const int strength = c < 1 || n <= c
                                 ? building.GetBaseMaxStrength()
                                 : static_cast<int>(static_cast<int64_t>(building.GetStrength()) * n / c);
        building.SetStrength(strength);
        building.UpgradeBuildingType();
        building.Refresh();
    }
    // Checked after any upgrade, not just one of the zone facility itself, so covered buildings
    // that lag behind catch up then too.
    if (const SFacilitySetting* zone = building.FindFacilityOfType(kZoneFacility); zone != nullptr)
        RaiseZone(zone->Level);
    PlayAreaEffectMovie(*this, *m_area, kBuildEffect, "sfx_build.wav");
    faction.IncreaseActionCount(Format("UpgradeFacility%d", m_next->Type));
    faction.IncreaseActionCount("UpgradeAnyFacility");
    m_area->MarkBuffsDirtyInRange(kBuildRange);
    SetState(kStateFinishing);
}

void CBattleUpgradeFacilityCommand::RaiseZone(int level) {
    for (CBattleAreaInfo* member : m_area->GetCoveredAreas()) {
        CBattleBuildingInfo* building = member->GetBuilding();
        if (building == nullptr) continue;
        // The facility is looked up again after each upgrade, because the earlier pointer
        // describes the level just left behind. The loop ends once the level is reached or the
        // facility is gone.
        for (const SFacilitySetting* facility = building->FindFacilityOfType(kZoneMemberFacility);
             facility != nullptr && facility->Level < level;
             facility = building->FindFacilityOfType(kZoneMemberFacility)) {
            // Taken before the upgrade, which can change the base maximum. A building at half
            // strength whose new maximum is 800 ends at 400.
            const float share = StrengthShare(*building);
            // Without this exit, a building that cannot be upgraded further would keep the loop
            // running forever.
            if (!building->UpgradeBuildingType()) break;
            building->SetStrength(
                static_cast<int>(share * static_cast<float>(building->GetBaseMaxStrength())));
            building->Refresh();
        }
    }
}

// ---- Create building ----

std::string CBattleCreateBuildingCommand::ToString() const {
    return Format("BattleCreateBuildingCommand(%d, %d)", AreaId(m_area), m_type != nullptr ? m_type->Id : 0);
}

bool CBattleCreateBuildingCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    // CanCreateBuilding fills in both costs, so it has to come before Affords, which reads them.
    return OwnsArea(m_area, faction) && m_area->GetFirstCell() != nullptr &&
           GetController().CanCreateBuilding(m_area, m_type, &m_coin, &m_tech) &&
           Affords(*faction, m_coin, m_tech);
}

void CBattleCreateBuildingCommand::OnStart() {
    CBattleGameController& controller = GetController();
    CBattleFactionInfo& faction = *GetActingFaction();
    CBattleBuildingInfo* building = CBattleBuildingInfo::Create(*GetBattle(), *m_area->GetFirstCell());
    // The type must list at least one terrain; the first is used. It is set before EnsureInited so
    // that the initialization finds it.
    building->SetTerrain(m_type->Terrains.front()->Id);
    building->EnsureInited();
    // A legion standing on the area gives up its attack when the building goes up.
    if (CBattleLegionInfo* legion = m_area->GetLegion(); legion != nullptr && legion->CanAttack()) {
        legion->SetCanAttack(false);
        legion->MarkBuffsDirty();
    }
    m_area->RefreshTerrainTypes();
    Pay(faction, m_coin, m_tech);
    const SFacilitySetting* level = building->GetLevelFacility();
    // A building without a level facility is counted under "CreateBuilding0".
    faction.IncreaseActionCount(Format("CreateBuilding%d", level != nullptr ? level->Type : 0));
    if (m_type->Func == kTowerCategory) faction.IncreaseActionCount("CreateAnyTower");
    if (m_type->Func == kCampCategory) faction.IncreaseActionCount("CreateAnyCamp");
    PlayAreaEffectMovie(*this, *m_area, kBuildEffect, "sfx_build.wav");
    // There may be no display factory, in which case the building is created without a visual
    // refresh.
    if (IBattleDisplayFactory* displays = controller.GetDisplays(); displays != nullptr)
        displays->RefreshVisibleObjects();
    m_area->MarkBuffsDirtyInRange(kBuildRange);
    m_area->MarkNearbyBuffsDirty();
    SetState(kStateFinishing);
}

// ---- Remove building ----

bool CBattleRemoveBuildingCommand::CanRemove(const CBattleAreaInfo* area) {
    // A null area or building carries through to a null type, so the single test of the type below
    // covers all three cases.
    const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
    const STerrainTypeSetting* type = building != nullptr ? building->GetSetting() : nullptr;
    return area != nullptr && area->GetStatus() == 0 && type != nullptr &&
           (type->Func == kCampCategory || type->Func == kTowerCategory);
}

std::string CBattleRemoveBuildingCommand::ToString() const {
    return Format("BattleRemoveBuildingCommand(%d)", AreaId(m_area));
}

bool CBattleRemoveBuildingCommand::CanExecute() {
    return OwnsArea(m_area, GetActingFaction()) && CanRemove(m_area);
}

void CBattleRemoveBuildingCommand::OnStart() {
    // The building is removed by the id of its own cell. CanRemove has already established that
    // the area has a building.
    GetBattle()->RemoveBuilding(m_area->GetBuilding()->GetCell().GetId());
    // Follows the removal, so that the area's terrain types are worked out without the building.
    m_area->RefreshTerrainTypes();
    PlayAreaEffectMovie(*this, *m_area, kBuildEffect, "sfx_destroy.wav");
    m_area->MarkBuffsDirtyInRange(kBuildRange);
    SetState(kStateFinishing);
}
