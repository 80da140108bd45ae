// The battle's recomputation of buff-produced state.

#include <set>
#include <vector>

#include "base/knLog.h"
#include "buff/IBuffableObject.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleBuildingInfo.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattleLegionInfo.h"
#include "model/CBattleTroopInfo.h"
#include "model/IBattleHost.h"

namespace {

constexpr int kBuffsRecomputedEvent = 59;

}  // namespace

int CBattleInfo::RefreshBuffs(bool force) {
    if (m_currentFaction == nullptr) return 0;
    // A buff that asks for a refresh while one runs would start it over without end.
    if (m_refreshingBuffs) {
        KN_LOG_WARNING("buff refresh requested during a buff refresh; ignored");
        return 0;
    }
    m_refreshingBuffs = true;
    const std::vector<IBuffableObject*> dirty = GetDirtyObjects();
    std::vector<IBuffableObject*> reset;
    std::vector<IBuffableObject*> fired;
    if (!dirty.empty()) {
        reset = dirty;
        fired = dirty;
    } else {
        std::vector<CBattleFactionInfo*> factions;
        GetFactions(factions);
        for (CBattleFactionInfo* faction : factions) {
            reset.push_back(faction);
            fired.push_back(faction);
        }
        for (CBattleAreaInfo* area : m_areaList) {
            const bool inPlay = area->GetStatus() == 0;
            reset.push_back(area);
            if (inPlay) fired.push_back(area);
            if (CBattleBuildingInfo* building = area->GetBuilding(); building != nullptr) {
                reset.push_back(building);
                if (inPlay) fired.push_back(building);
            }
            if (CBattleLegionInfo* legion = area->GetLegion(); legion != nullptr) {
                reset.push_back(legion);
                if (inPlay) fired.push_back(legion);
                for (int slot = 0; slot < CBattleLegionInfo::kMaxTroops; ++slot) {
                    if (CBattleTroopInfo* troop = legion->GetTroop(slot); troop != nullptr)
                        reset.push_back(troop);
                }
            }
        }
    }
    for (IBuffableObject* object : reset) object->ResetBuffState();
    if (force || !m_host.IsEmbattlePhase()) {
        for (IBuffableObject* object : fired)
            object->TriggerBuffs(IBuffableObject::kMomentRecompute, nullptr);
        for (IBuffableObject* object : fired) {
            object->TriggerBuffs(IBuffableObject::kMomentRecomputeLate, nullptr);
        }
        const std::set<int> rerate = std::move(m_rerateLegionIds);
        m_rerateLegionIds.clear();
        for (int id : rerate) {
            CBattleLegionInfo* legion = GetLegion(id);
            if (legion == nullptr) continue;
            for (int slot = 0; slot < CBattleLegionInfo::kMaxTroops; ++slot) {
                if (CBattleTroopInfo* troop = legion->GetTroop(slot); troop != nullptr)
                    troop->RerateForGeneral();
            }
        }
        m_host.NotifyObservers(kBuffsRecomputedEvent, nullptr);
    }
    m_refreshingBuffs = false;
    return static_cast<int>(reset.size());
}
