#pragma once

#include <string>
#include <unordered_set>

#include "CBattleMap.h"
#include "displays/CBattleLegionDisplay.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleBuildingInfo.h"
#include "model/CBattleGridInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattleLegionInfo.h"

// A map whose visible lists are the first cells of the battle in id order,
// for the layer benchmarks.
class CBenchViewMap : public CBattleMap {
public:
    using CBattleMap::CBattleMap;
    std::string GetName() const override { return "BattleViewMap"; }

    void Show(const CBattleInfo& battle, int cells) {
        m_visibleCells.clear();
        m_visibleLegions.clear();
        m_visibleBuildings.clear();
        std::unordered_set<const void*> seen;
        for (const auto& [id, owned] : battle.GetGridMap()) {
            if (static_cast<int>(m_visibleCells.size()) >= cells) break;
            CBattleGridInfo* cell = owned.get();
            m_visibleCells.push_back(cell);
            if (CBattleAreaInfo* area = cell->GetArea(); area != nullptr && seen.insert(area).second) {
                if (CBattleLegionInfo* legion = area->GetLegion();
                    legion != nullptr && seen.insert(legion).second)
                    m_visibleLegions.push_back(legion);
            }
            if (CBattleBuildingInfo* building = cell->GetBuilding();
                building != nullptr && seen.insert(building).second)
                m_visibleBuildings.push_back(building);
        }
        for (CBattleLegionInfo* legion : m_visibleLegions) {
            if (auto* display = dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay()))
                display->MarkSeen();
        }
    }
};
