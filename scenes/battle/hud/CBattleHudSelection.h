#pragma once

#include "battle/hud/CBattleHudPart.h"

class CBattleAreaInfo;

// The map's selection as the battle goes on: a new selection puts the panels
// and menus away, a finished march, attack or cast and the player's own
// captures select their area, and the city the report asked for is selected
// once the camera is free.
class CBattleHudSelection : public CBattleHudPart {
public:
    explicit CBattleHudSelection(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    void Listen(CBattleHudEvents& events) override;
    // The area the report's city row asked for, selected once the camera is free.
    void DeferAreaSelection(CBattleAreaInfo* area) { m_deferredArea = area; }
    void ApplyDeferredArea();
    // A human turn selects the area of a legion, unless the battle finishes itself.
    void SelectAreaIfAllowed(CBattleAreaInfo* area);
    // Whether the legion that took the area is the player's.
    bool IsPlayerCapture(const CBattleAreaInfo* area) const;

private:
    CBattleAreaInfo* m_deferredArea = nullptr;
};
