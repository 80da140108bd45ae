#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "controller/CWeightedGraph.h"
#include "influence/CInfluenceMap.h"

class CBattleInfo;

// The state of an area for one faction before an AI command changed it.
struct SInfluenceChange {
    int32_t factionId = 0;
    int32_t areaId = 0;
    int32_t power = 0;
    int32_t reach = 0;
};

// Every faction's influence map over one battle, rebuilt whole at a new round
// and brought up to date from the recorded changes before each faction's
// tick. Owned by the AI entity; main thread only.
class AIInfluenceMaps {
    CBattleInfo& m_battle;
    std::vector<SInfluenceChange> m_pending;
    AIWeightedGraph m_graph;
    std::unordered_map<int32_t, std::unique_ptr<CInfluenceMap>> m_maps;

public:
    explicit AIInfluenceMaps(CBattleInfo& battle);
    ~AIInfluenceMaps();
    AIInfluenceMaps(const AIInfluenceMaps&) = delete;
    AIInfluenceMaps& operator=(const AIInfluenceMaps&) = delete;

    // Created empty on first use.
    CInfluenceMap& GetFactionMap(int32_t factionId);
    // Null when the faction has none yet.
    const CInfluenceMap* FindFactionMap(int32_t factionId) const;
    // Full: every map rebuilt from the legions. Else the pending changes are
    // applied in order and dropped.
    void Update(bool full);
    void RecordChange(int32_t factionId, int32_t areaId, int32_t power, int32_t reach);
    const std::vector<SInfluenceChange>& GetPending() const { return m_pending; }
    // The sum of the maps of the factions hostile to the given one (0 when it
    // does not exist).
    int32_t GetEnemyInfluence(int32_t factionId, int32_t areaId) const;
    // The faction's own value plus those of the factions whose agreement with
    // it is above 2.
    int32_t GetFriendlyInfluence(int32_t factionId, int32_t areaId) const;
    void Clear();
    AIWeightedGraph& GetGraph() { return m_graph; }
};
