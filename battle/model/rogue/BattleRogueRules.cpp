/*
 * Puts the areas in a random order and draws generals without repeating one. Both functions take
 * their randomness from the caller's generator, so the number and order of their draws also shift
 * whatever is drawn after them.
 */
#include "model/rogue/BattleRogueRules.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "util/CRandom.h"

namespace {

constexpr int kKeyDraw = 10000;

int RogueTerrainKey(const CBattleAreaInfo& area) {
    const std::vector<CBattleGridInfo*>& cells = area.GetCells();
    const CBattleBuildingInfo* building = cells.empty() ? nullptr : cells.front()->GetBuilding();
    const STerrainSetting* terrain = building != nullptr ? building->GetTerrainSetting() : nullptr;
    return terrain != nullptr ? terrain->Id % 10 : 0;
}

}  // namespace

void OrderRogueCandidates(std::vector<CBattleAreaInfo*>& areas, CRandom& random) {
    std::vector<std::pair<int64_t, CBattleAreaInfo*>> keyed;
    keyed.reserve(areas.size());
    for (CBattleAreaInfo* area : areas) {
        // The draw stays below 10000, so the last digit of the terrain id decides and the draw
        // only orders areas that share it. An id ending in 3 with a draw of 4567 gives 34567,
        // which sorts before any id ending in 4.
        const int64_t key = static_cast<int64_t>(RogueTerrainKey(*area)) * kKeyDraw + random.Next(kKeyDraw);
        keyed.emplace_back(key, area);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) areas[i] = keyed[i].second;
}

const SGeneralSetting* PickRogueGeneral(const std::vector<const SGeneralSetting*>& candidates, std::set<int>& used,
                                        CRandom& random) {
    std::vector<const SGeneralSetting*> free;
    for (const SGeneralSetting* general : candidates) {
        if (general != nullptr && !used.contains(general->Id)) free.push_back(general);
    }
    if (free.empty()) return nullptr;
    const int count = static_cast<int>(free.size());
    // The clamp keeps the index inside the list whatever the generator returns; count is at least
    // 1 here, so the bounds are valid.
    const int index = std::clamp(random.Next(count), 0, count - 1);
    const SGeneralSetting* picked = free[static_cast<std::size_t>(index)];
    used.insert(picked->Id);
    return picked;
}
