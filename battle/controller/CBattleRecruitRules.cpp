/*
 * Builds the list of troops an area can recruit, each with its price for the wanted count.
 * Facilities of the area's building decide which troops appear and whether they are locked, and
 * the owner's mercenaries are then put in front. Prices come from GetRecruitCost, and
 * IsTroopRecruitable searches the finished list.
 */
#include <algorithm>

#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/SBuffSetting.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// ---- Recruiting ----

void CBattleGameController::GetRecruitTroopSums(const CBattleAreaInfo* area, int count,
                                                std::vector<SRecruitTroopSum>& sums) {
    sums.clear();
    const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
    if (building == nullptr || area->GetStatus() != 0 || GetData() == nullptr) return;
    const CBattleInfo* battle = GetBattle();
    const auto& stages = GetDataTable<SStageTable>(*GetData()).Map;
    // With no battle or an unknown stage this is end(), and no troop is banned.
    const auto stage = battle != nullptr ? stages.find(battle->GetRefStageId()) : stages.end();
    std::vector<const SFacilitySetting*> facilities;
    building->GetFacilities(facilities);
    // Gives the highest level among the facilities that can host the troop, or -1 if none can. A
    // troop needing level 2 is open with hosts at levels 1 and 3, listed as locked with only level
    // 1, and left out at -1.
    const auto hostLevel = [&facilities](const STroopSetting& troop) {
        int level = -1;
        for (const SFacilitySetting* facility : facilities) {
            if (Contains(troop.HostFacilityTypes, facility->Type)) level = std::max(level, facility->Level);
        }
        return level;
    };
    const CBattleFactionInfo* owner = area->GetFaction();
    for (const STroopSetting* troop : GetDataTable<STroopTable>(*GetData()).List) {
        if (stage != stages.end() && Contains(stage->second->BannedTroopIds, troop->Id)) continue;
        const int level = hostLevel(*troop);
        if (level < 0) continue;
        SRecruitTroopSum sum;
        sum.troop = troop;
        GetRecruitCost(area, *troop, count, sum.cost);
        sum.locked = level < troop->NeedFacilityLevel;
        sums.push_back(sum);
    }
    if (owner == nullptr) return;
    std::vector<SRecruitTroopSum> mercenaries;
    for (const auto& [troopId, units] : owner->GetMercenaries()) {
        if (units <= 0) continue;
        const auto troop = GetDataTable<STroopTable>(*GetData()).Map.find(troopId);
        if (troop == GetDataTable<STroopTable>(*GetData()).Map.end()) continue;
        // A troop the facilities already list, even a locked one, is not repeated as a mercenary.
        // The test compares addresses, so List and Map must point to the same settings.
        if (std::any_of(sums.begin(), sums.end(),
                        [&](const SRecruitTroopSum& s) { return s.troop == troop->second; }))
            continue;
        SRecruitTroopSum sum;
        sum.troop = troop->second;
        GetRecruitCost(area, *troop->second, count, sum.cost);
        sum.mercenary = true;
        mercenaries.push_back(sum);
    }
    // Mercenaries are gathered apart and inserted in one go, which keeps their own order at the
    // front.
    sums.insert(sums.begin(), mercenaries.begin(), mercenaries.end());
}
