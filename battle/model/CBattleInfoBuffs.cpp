// The battle's recomputation of buff-produced state.

#include <chrono>
#include <set>
#include <vector>

#include "base/knLog.h"
#include "buff/IBuffableObject.h"
#include "controller/EBattleEvent.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {


}  // namespace

// Returns how many objects were reset, which is 0 when no faction is current or a refresh is
// already running. All resets finish before the first trigger, so no buff fires into an object
// that is reset afterwards and would lose the effect.
int CBattleInfo::RefreshBuffs(bool force) {
    if (m_currentFaction == nullptr) return 0;
    // A buff that asks for a refresh while one runs would start it over without end.
    if (m_refreshingBuffs) {
        KN_LOG_WARNING("Battle: buff refresh requested during a buff refresh; ignored");
        return 0;
    }
    m_refreshingBuffs = true;
    const auto started = std::chrono::steady_clock::now();
    // A dirty set is both reset and fired; with none, every object is reset and those in play fired.
    std::vector<IBuffableObject*> reset = std::move(m_refreshObjects);
    // The two member vectors lend their storage to the locals and get it back, emptied, at the
    // end, so repeated refreshes can reuse the capacity.
    std::vector<IBuffableObject*> fired = std::move(m_refreshFired);
    reset.assign(m_dirtyList.begin(), m_dirtyList.end());
    fired.clear();
    const bool whole = reset.empty();
    if (whole) {
        std::vector<CBattleFactionInfo*> factions;
        GetFactions(factions);
        reset.assign(factions.begin(), factions.end());
        fired = reset;
        for (CBattleAreaInfo* area : m_areaList) {
            // Status 0 counts as in play. An area with another status still has itself, its
            // building and its legion reset, but none of them fires.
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
                // Troops are reset with their legion whatever the area's status, yet a whole pass
                // does not put them on the firing list.
                for (int slot = 0; slot < CBattleLegionInfo::kMaxTroops; ++slot) {
                    if (CBattleTroopInfo* troop = legion->GetTroop(slot); troop != nullptr)
                        reset.push_back(troop);
                }
            }
        }
    }
    const std::vector<IBuffableObject*>& firing = whole ? fired : reset;
    for (IBuffableObject* object : reset) object->ResetBuffState();
    // In the embattle phase an unforced call stops after the resets: nothing fires, observers are
    // not told, and the legion ids waiting for a rerate stay for a later pass.
    if (force || !m_host.IsEmbattlePhase()) {
        for (IBuffableObject* object : firing)
            object->TriggerBuffs(IBuffableObject::kMomentRecompute, nullptr);
        // The late moment has its own loop, so it starts only after every firing object has had
        // the first one.
        for (IBuffableObject* object : firing) {
            object->TriggerBuffs(IBuffableObject::kMomentRecomputeLate, nullptr);
        }
        // The ids are taken out before the loop, so one added while troops rerate lands in the
        // emptied member set and waits for the next pass.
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
        m_host.NotifyObservers(BattleEvent::kBattleBuffsRan, nullptr);
    }
    m_refreshingBuffs = false;
    const int count = static_cast<int>(reset.size());
    ++m_buffChain.Refreshes;
    m_buffChain.RefreshedObjects += count;
    m_buffChain.RefreshSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    reset.clear();
    fired.clear();
    m_refreshObjects = std::move(reset);
    m_refreshFired = std::move(fired);
    return count;
}
