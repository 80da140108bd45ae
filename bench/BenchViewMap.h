#pragma once

#include <string>
#include <unordered_set>

#include "CBattleMap.h"
#include "displays/CBattleLegionDisplay.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAnnotationInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleLegionInfo.h"

// A map whose visible lists are chosen cells of the battle with their areas,
// legions, buildings and annotations, for the layer benchmarks.
class CBenchViewMap : public CBattleMap {
public:
    using CBattleMap::CBattleMap;
    std::string GetName() const override { return "BattleViewMap"; }

    // The first cells of the battle in id order, with what stands on them.
    void Show(const CBattleInfo& battle, int cells) {
        Clear();
        for (const auto& [id, owned] : battle.GetGridMap()) {
            if (static_cast<int>(m_visibleCells.size()) >= cells) break;
            Add(owned.get());
        }
        MarkLegionsSeen();
    }
    // A block of cells as a screen shows it: columns x rows from the cell.
    void ShowBlock(const CBattleInfo& battle, int firstColumn, int firstRow, int columns, int rows) {
        Clear();
        for (const auto& [id, owned] : battle.GetGridMap()) {
            CBattleGridInfo* cell = owned.get();
            if (cell->GetColumn() < firstColumn || cell->GetColumn() >= firstColumn + columns ||
                cell->GetRow() < firstRow || cell->GetRow() >= firstRow + rows)
                continue;
            Add(cell);
        }
        MarkLegionsSeen();
    }

private:
    std::unordered_set<const void*> m_listed;

    void Clear() {
        m_visibleCells.clear();
        m_visibleAreas.clear();
        m_visibleLegions.clear();
        m_visibleBuildings.clear();
        m_visibleAnnotations.clear();
        m_listed.clear();
    }
    // The cell and, at their first cell, its area, legion, building and annotation.
    void Add(CBattleGridInfo* cell) {
        m_visibleCells.push_back(cell);
        if (CBattleAreaInfo* area = cell->GetArea(); area != nullptr && m_listed.insert(area).second) {
            m_visibleAreas.push_back(area);
            if (CBattleLegionInfo* legion = area->GetLegion();
                legion != nullptr && m_listed.insert(legion).second)
                m_visibleLegions.push_back(legion);
        }
        if (CBattleBuildingInfo* building = cell->GetBuilding();
            building != nullptr && m_listed.insert(building).second)
            m_visibleBuildings.push_back(building);
        if (CBattleAnnotationInfo* annotation = cell->GetAnnotation();
            annotation != nullptr && m_listed.insert(annotation).second)
            m_visibleAnnotations.push_back(annotation);
    }
    void MarkLegionsSeen() {
        for (CBattleLegionInfo* legion : m_visibleLegions) {
            if (auto* display = dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay()))
                display->MarkSeen();
        }
    }
};
