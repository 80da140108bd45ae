#pragma once

#include <string>
#include <vector>

#include "layers/CMapAreaLayer.h"

class CBattleBuffDisplay;

// The buff effects standing on areas. Of the middle group the display drawn
// last, on top, changes every 2 s.
class CMapAreaBuffLayer final : public CMapAreaLayer {
    float m_clock = 0.0f;
    // Scratch of the draw, kept to spare allocations.
    std::vector<CBattleBuffDisplay*> m_below;
    std::vector<CBattleBuffDisplay*> m_middle;
    std::vector<CBattleBuffDisplay*> m_above;
    std::vector<CBattleBuffDisplay*> m_all;

public:
    explicit CMapAreaBuffLayer(CBattleMap* map) : CMapAreaLayer(map) {}

    std::string GetName() const override { return "MapAreaBuffLayer"; }
    int GetCameraIndex() const override { return 1; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void UpdateArea(CBattleAreaInfo& area, float dt) override;
    void DrawArea(CBattleAreaInfo& area) override;

    // The groups in order; the middle one starts at (whole part of clock / 2)
    // mod its size, wrapping round.
    static void DrawGroups(const std::vector<CBattleBuffDisplay*>& below,
                           const std::vector<CBattleBuffDisplay*>& middle,
                           const std::vector<CBattleBuffDisplay*>& above, float clock);

    float GetClock() const { return m_clock; }
    void SetClock(float seconds) { m_clock = seconds; }
};
