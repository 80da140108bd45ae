/*
 * Builds displays that draw nothing, so a battle model can run without a map view: a cell's
 * display copies its position once, while an area's display reads the area's centre at each query.
 */
#include "controller/CHeadlessBattleDisplays.h"

#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"

namespace {

constexpr float kCellWidth = 55.0f;

}  // namespace

std::unique_ptr<IBattleDisplay> CHeadlessBattleDisplays::CreateGridDisplay(CBattleGridInfo& cell) {
    return std::make_unique<CHeadlessBattleDisplay>(cell.GetCenter());
}

SBattlePointF CHeadlessBattleDisplay::GetPosition() const {
    // Only the area constructor sets the pointer; displays built from a point return that stored
    // point.
    if (m_area == nullptr) return m_position;
    const SBattlePoint centre = m_area->GetCenterPos();
    return {static_cast<float>(centre.X), static_cast<float>(centre.Y)};
}

std::unique_ptr<IBattleDisplay> CHeadlessBattleDisplays::CreateAreaDisplay(CBattleAreaInfo& area) {
    // The display keeps a bare pointer, so the area must outlive every GetPosition call.
    return std::make_unique<CHeadlessBattleDisplay>(area);
}

std::unique_ptr<IBattleDisplay> CHeadlessBattleDisplays::CreateRiverDisplay(CBattleRiverInfo&) {
    return std::make_unique<CHeadlessBattleDisplay>(SBattlePointF{});
}

std::unique_ptr<IBattleDisplay> CHeadlessBattleDisplays::CreateRiverCourseDisplay(CBattleRiverNodeInfo&) {
    return std::make_unique<CHeadlessBattleDisplay>(SBattlePointF{});
}

bool CHeadlessBattleDisplays::FindImageWidth(const std::string&, float* width) {
    *width = kCellWidth;
    return true;
}
