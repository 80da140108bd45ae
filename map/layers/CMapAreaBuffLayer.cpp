/*
 * Updates and draws the buff displays of areas, fetching them from the area's display each time.
 * OnUpdate advances the clock that DrawArea hands to DrawGroups, where it decides the order of the
 * middle group.
 */
#include "layers/CMapAreaBuffLayer.h"

#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleBuffDisplay.h"
#include "model/area/CBattleAreaInfo.h"

// The clock runs on while the layer is hidden; the areas are not updated then.
void CMapAreaBuffLayer::OnUpdate(CKernel* kernel, float dt) {
    m_clock += dt;
    if (m_visible) CMapAreaLayer::OnUpdate(kernel, dt);
}

void CMapAreaBuffLayer::UpdateArea(CBattleAreaInfo& area, float dt) {
    CBattleAreaDisplay* display = AreaDisplay(&area);
    if (display == nullptr) return;
    display->GetBuffDisplays(m_all);
    for (CBattleBuffDisplay* buff : m_all) buff->Update(dt);
}

void CMapAreaBuffLayer::DrawArea(CBattleAreaInfo& area) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    if (display == nullptr) return;
    display->GetLayeredBuffDisplays(m_below, m_middle, m_above);
    DrawGroups(m_below, m_middle, m_above, m_clock);
}

void CMapAreaBuffLayer::DrawGroups(const std::vector<CBattleBuffDisplay*>& below,
                                   const std::vector<CBattleBuffDisplay*>& middle,
                                   const std::vector<CBattleBuffDisplay*>& above, float clock) {
    for (CBattleBuffDisplay* buff : below) buff->Draw();
    const size_t count = middle.size();
    if (count > 0) {
        // At clock 5 with three displays start is 2 and the order 2, 0, 1, so display 1 ends on
        // top.
        const size_t start = static_cast<size_t>(static_cast<long long>(clock * 0.5f)) % count;
        for (size_t i = 0; i < count; ++i) middle[(start + i) % count]->Draw();
    }
    for (CBattleBuffDisplay* buff : above) buff->Draw();
}
