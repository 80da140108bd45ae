#pragma once

#include <memory>
#include <string>

#include "model/IBattleDisplay.h"
#include "model/SBattlePoint.h"

class CBattleAreaInfo;

// The displays of a game run without the map view, and of the tests: each
// keeps its object's map position (an area's centre) and whether it was
// asked to redraw; nothing is drawn.
class CHeadlessBattleDisplay final : public IBattleDisplay {
    SBattlePointF m_position;
    // An area's display follows the area's centre.
    const CBattleAreaInfo* m_area = nullptr;
    int m_refreshRequests = 0;

public:
    explicit CHeadlessBattleDisplay(SBattlePointF position) : m_position(position) {}
    explicit CHeadlessBattleDisplay(const CBattleAreaInfo& area) : m_area(&area) {}
    void RequestRefresh() override { ++m_refreshRequests; }
    SBattlePointF GetPosition() const;
    bool IsRefreshRequested() const { return m_refreshRequests > 0; }
    int GetRefreshRequests() const { return m_refreshRequests; }
    void ClearRefresh() { m_refreshRequests = 0; }
};

class CHeadlessBattleDisplays final : public IBattleDisplayFactory {
public:
    std::unique_ptr<IBattleDisplay> CreateGridDisplay(CBattleGridInfo& cell) override;
    std::unique_ptr<IBattleDisplay> CreateAreaDisplay(CBattleAreaInfo& area) override;
    std::unique_ptr<IBattleDisplay> CreateRiverDisplay(CBattleRiverInfo& river) override;
    std::unique_ptr<IBattleDisplay> CreateRiverCourseDisplay(CBattleRiverNodeInfo& course) override;
    // Without atlases every image is one cell wide.
    bool FindImageWidth(const std::string& name, float* width) override;
};
