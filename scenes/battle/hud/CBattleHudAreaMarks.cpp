/*
 * Keeps the map's highlights in step with the selection by working them out afresh on each update.
 * The areas marked in one pass are remembered, so that the next pass knows which marks are its own
 * to clear.
 */
#include "battle/hud/CBattleHudAreaMarks.h"

#include <algorithm>
#include <vector>

#include "CBattleGameMap.h"
#include "battle/hud/CSceneBattleGame.h"
#include "displays/CBattleAreaDisplay.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"

void CBattleHudAreaMarks::Update(float /*dt*/) { RefreshAreaMarks(); }

// The order of the tests decides: the selected area keeps its own colour even if it is attackable
// too, and an area both attackable and reachable gets kAttackMark.
uint32_t CBattleHudAreaMarks::AreaMarkColour(const CBattleAreaInfo& area, const CBattleAreaInfo* selected) {
    const auto* display = dynamic_cast<const CBattleAreaDisplay*>(area.GetDisplay());
    if (display == nullptr) return 0;
    if (&area == selected) return kSelectedMark;
    if (display->IsAttackable()) return kAttackMark;
    if (display->IsReachable()) return kReachMark;
    return 0;
}

void CBattleHudAreaMarks::RefreshAreaMarks() {
    CBattleGameMap* map = m_hud.GetMap();
    CBattleInfo* battle = m_hud.GetBattle();
    if (map == nullptr || battle == nullptr) return;
    const CBattleAreaInfo* selected = map->GetSelectedArea();
    std::vector<CBattleAreaInfo*> marked;
    // Without a selection the new list stays empty, so the last loop clears all the old marks.
    if (selected != nullptr) {
        for (CBattleAreaInfo* area : battle->GetAreaList()) {
            if (area == nullptr) continue;
            const uint32_t colour = AreaMarkColour(*area, selected);
            auto* display = dynamic_cast<CBattleAreaDisplay*>(area->GetDisplay());
            if (colour == 0 || display == nullptr) continue;
            // Set again on areas already marked, since the colour may have changed, as from reach
            // to selected.
            display->SetHighlight(true, colour);
            marked.push_back(area);
        }
    }
    // Areas marked before and not now lose the mark; other highlights are left alone.
    for (CBattleAreaInfo* area : m_markedAreas) {
        // With A, B and C marked before and B, C and D now, only A is cleared.
        if (std::find(marked.begin(), marked.end(), area) != marked.end()) continue;
        if (auto* display = dynamic_cast<CBattleAreaDisplay*>(area->GetDisplay()))
            display->SetHighlight(false, 0);
    }
    m_markedAreas = std::move(marked);
}
