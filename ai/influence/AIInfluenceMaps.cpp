/*
 * Keeps one influence map per faction and answers how much enemy or friendly power bears on an
 * area. Update either rebuilds the maps from all legions of the battle or applies the changes
 * queued by RecordChange, by taking back what a legion spread before and adding what it spreads
 * now. The queries only read the maps, so they show the state of the last Update.
 */
#include "influence/AIInfluenceMaps.h"

#include "base/knLog.h"
#include "influence/AILegionQuantities.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/legion/CBattleLegionInfo.h"

AIInfluenceMaps::AIInfluenceMaps(CBattleInfo& battle) : m_battle(battle), m_graph(&battle) {}

AIInfluenceMaps::~AIInfluenceMaps() { Clear(); }

// Creates the map on first use. The index operator first inserts a null pointer, which is filled
// at once, because the loops over m_maps use their entries without a null test.
CInfluenceMap& AIInfluenceMaps::GetFactionMap(int32_t factionId) {
    std::unique_ptr<CInfluenceMap>& map = m_maps[factionId];
    if (map == nullptr) map = std::make_unique<CInfluenceMap>();
    return *map;
}

const CInfluenceMap* AIInfluenceMaps::FindFactionMap(int32_t factionId) const {
    const auto found = m_maps.find(factionId);
    return found != m_maps.end() ? found->second.get() : nullptr;
}

void AIInfluenceMaps::Update(bool full) {
    if (full) {
        // A rebuild reads the current legions, so queued changes are already contained in it and
        // would count twice if they were applied later.
        m_pending.clear();
        for (auto& entry : m_maps) entry.second->Clear();
        for (const auto& entry : m_battle.GetLegionMap()) {
            CBattleLegionInfo& legion = *entry.second;
            CBattleAreaInfo* area = legion.GetArea();
            // Legions that stand nowhere, or on an area whose status is not 0, spread nothing.
            if (area == nullptr || area->GetStatus() != 0) continue;
            // A legion of no faction of the battle (its id reset at load) spreads nothing.
            if (m_battle.GetFaction(legion.GetFactionId()) == nullptr) {
                KN_LOG_DEBUG("AI: legion %d of no faction (%d) has no influence", legion.GetId(),
                             legion.GetFactionId());
                continue;
            }
            GetFactionMap(legion.GetFactionId())
                .AddInfluence(m_graph, area->GetId(), GetLegionReach(legion), false,
                              static_cast<float>(GetLegionPower(legion)));
        }
        return;
    }
    for (const SInfluenceChange& change : m_pending) {
        // These values stand when the faction's legion is no longer on the area: power 0 means
        // that the old influence is only taken back.
        int32_t reach = 1;
        int32_t power = 0;
        CBattleAreaInfo* area = m_battle.GetArea(change.areaId);
        const CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
        // A legion of another faction may stand there by now; it must not be credited to the
        // faction of this change.
        if (legion != nullptr && legion->GetFactionId() == change.factionId) {
            reach = GetLegionReach(*legion);
            power = GetLegionPower(*legion);
        }
        if (power == change.power) continue;
        CInfluenceMap& map = GetFactionMap(change.factionId);
        if (reach == change.reach) {
            // With the same reach one pass over the areas is enough: a recorded power of 50 and a
            // current one of 30 add -20.
            map.AddInfluence(m_graph, change.areaId, change.reach, false, static_cast<float>(power - change.power));
        } else {
            // With another reach the two spreads cover different areas, so the old one is removed
            // with its own reach before the new one is added. For 50 at reach 2 and now 30 at
            // reach 1, this adds -50 at reach 2 and then 30 at reach 1.
            map.AddInfluence(m_graph, change.areaId, change.reach, false, static_cast<float>(-change.power));
            map.AddInfluence(m_graph, change.areaId, reach, false, static_cast<float>(power));
        }
    }
    m_pending.clear();
}

// Takes the power and reach that the legion had before the change; Update looks up the new values
// itself, so they reflect the time of Update and not of this call.
void AIInfluenceMaps::RecordChange(int32_t factionId, int32_t areaId, int32_t power, int32_t reach) {
    m_pending.push_back({factionId, areaId, power, reach});
}

int32_t AIInfluenceMaps::GetEnemyInfluence(int32_t factionId, int32_t areaId) const {
    const CBattleFactionInfo* faction = m_battle.GetFaction(factionId);
    if (faction == nullptr) return 0;
    int32_t sum = 0;
    for (const auto& [id, map] : m_maps) {
        const CBattleFactionInfo* other = m_battle.GetFaction(id);
        // A map whose faction is not in the battle is left out, since no relation to it can be
        // asked.
        if (other != nullptr && faction->IsEnemyOf(*other)) sum += map->GetInfluence(areaId);
    }
    return sum;
}

int32_t AIInfluenceMaps::GetFriendlyInfluence(int32_t factionId, int32_t areaId) const {
    const CInfluenceMap* own = FindFactionMap(factionId);
    // The faction's own influence counts even if the battle does not know the faction; only the
    // allies' share needs it.
    int32_t sum = own != nullptr ? own->GetInfluence(areaId) : 0;
    if (m_battle.GetFaction(factionId) == nullptr) return sum;
    for (const auto& [id, map] : m_maps) {
        // The own map is already in the sum and would be added twice without this test.
        if (id == factionId || m_battle.GetFaction(id) == nullptr) continue;
        const SBattleRelation* relation = m_battle.GetRelation(factionId, id);
        // Friendly means an Agreement of 3 or more towards the other faction; without a relation
        // its influence is not counted.
        if (relation != nullptr && relation->Agreement > 2) sum += map->GetInfluence(areaId);
    }
    return sum;
}

// Destroys the maps, so references from GetFactionMap and pointers from FindFactionMap are invalid
// afterwards.
void AIInfluenceMaps::Clear() { m_maps.clear(); }
