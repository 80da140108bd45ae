#pragma once

#include <cstdint>

#include "displays/IDisplay.h"
#include "displays/ISelectableDisplay.h"

class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleGridInfo;

// The drawable side of one hexagon cell: its centre, and for each of its
// six edges the border that runs along it (none, city, province, faction)
// with the outline piece that fits it.
class CBattleGridDisplay final : public IDisplay, public ISelectableDisplay {
public:
    enum EEdgeKind : int { kEdgeNone = 0, kEdgeCity = 1, kEdgeProvince = 2, kEdgeFaction = 3 };

private:
    CBattleGridInfo* m_cell;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    uint16_t m_edgeKinds = 0;
    uint32_t m_edgeCodes = 0;
    int m_shownFactionId = 0;

public:
    explicit CBattleGridDisplay(CBattleGridInfo& cell);

    void OnRefresh() override;
    void ComputeEdgeKind(int direction);
    void ComputeEdgeCode(int direction);

    CBattleGridInfo& GetCell() const { return *m_cell; }
    // (height, map Y, map X).
    const float* GetPosition() const { return m_position; }
    uint16_t GetEdgeKinds() const { return m_edgeKinds; }
    uint32_t GetEdgeCodes() const { return m_edgeCodes; }
    int GetEdgeKind(int direction) const { return (m_edgeKinds >> (2 * direction)) & 3; }
    int GetEdgeCode(int direction) const { return static_cast<int>((m_edgeCodes >> (4 * direction)) & 15u); }
    int GetShownFactionId() const { return m_shownFactionId; }
    // The cell's hexagon in one solid colour through the shared blank texture.
    void DrawFill(uint32_t colour) const;
};

// The faction an area shows for the border tests: none for a missing or
// disabled area.
CBattleFactionInfo* GetBorderFaction(CBattleAreaInfo* area);
// Both exist, share a country, and both or neither are the player's.
bool IsSameSide(const CBattleFactionInfo* a, const CBattleFactionInfo* b);
bool IsFactionBorder(CBattleAreaInfo* a, CBattleAreaInfo* b);
bool IsProvinceBorder(CBattleAreaInfo* a, CBattleAreaInfo* b);
bool IsCityBorder(CBattleAreaInfo* a, CBattleAreaInfo* b);
