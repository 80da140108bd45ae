/*
 * Hands frames and touches to the map's scroller and picks taps out of the same stream. The
 * touch-down position is kept until release, where it decides whether the gesture also selects a
 * feature. Without a map, nothing is forwarded.
 */
#include "empire/map/CPolyMapTool_Navigate.h"

#include <cmath>

#include "CMapScroller.h"
#include "SceneEvent.h"
#include "empire/map/CEntityEmpireMap.h"
#include "empire/map/CPolyMapFeature.h"
#include "empire/map/CPolyMapLayerSpot.h"

void CPolyMapTool_Navigate::OnUpdate(float dt) {
    if (m_map != nullptr) m_map->GetScroller().Update(dt);
}

void CPolyMapTool_Navigate::OnTouchBegan(int32_t id, float x, float y) {
    m_beganX = x;
    m_beganY = y;
    if (m_map != nullptr) m_map->GetScroller().OnTouchBegan(id, x, y);
}

void CPolyMapTool_Navigate::OnTouchMoved(int32_t id, float x, float y) {
    if (m_map != nullptr) m_map->GetScroller().OnTouchMoved(id, x, y);
}

void CPolyMapTool_Navigate::OnTouchEnded(int32_t id, float x, float y) {
    if (m_map == nullptr) return;
    const CPolyMapLayerSpot* spot = m_map->GetSpotLayer();
    // Both axes must pass: 9 points across and 9 down is a tap, exactly 10 on one axis is not.
    if (std::fabs(x - m_beganX) < kTapSlop && std::fabs(y - m_beganY) < kTapSlop && spot != nullptr &&
        spot->IsVisible()) {
        if (CPolyMapFeature* feature = m_map->FindFeatureAt(x, y)) RaiseSceneEvent(kSelectedEvent, feature);
    }
    m_map->GetScroller().OnTouchEnded(id, x, y);
}
