#pragma once

#include <algorithm>
#include <limits>

#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"

// The squared distance from the area to the nearest area a faction other
// than the player's holds, between first cell centres; the largest float
// when there is none. The played-battle tests march towards the enemy by it.
inline float SquaredDistanceToEnemy(const CBattleInfo& battle, const CBattleAreaInfo& area) {
    float best = std::numeric_limits<float>::max();
    if (area.GetCells().empty()) return best;
    const SBattlePointF from = area.GetCells().front()->GetCenter();
    for (CBattleAreaInfo* other : battle.GetAreaList()) {
        const CBattleFactionInfo* owner = other->GetFaction();
        if (owner == nullptr || owner == battle.GetPlayerFaction() || other->GetCells().empty()) continue;
        const SBattlePointF to = other->GetCells().front()->GetCenter();
        best = std::min(best, (to.X - from.X) * (to.X - from.X) + (to.Y - from.Y) * (to.Y - from.Y));
    }
    return best;
}
