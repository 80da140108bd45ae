#pragma once

#include "battle/hud/CBattleHudPart.h"

class CBattleAreaInfo;
class CBattleInfo;
class CElement;

// The task menu of a picked-up plan: the orders the area under the release
// allows (defeat, occupy, defend, patrol, go to, clear, dismiss, leave) or a
// group's dismissal alone, and the order each entry gives.
class CBattleHudTaskMenu : public CBattleHudPart {
public:
    explicit CBattleHudTaskMenu(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    // Registers the menu's entries with the screen.
    void Bind();
    // The entries the plan may take on the area; false when it may take none.
    bool Open(CBattleAreaInfo* area);
    // The selected group's menu: its dismissal only.
    void OpenForGroup();
    bool IsOpen() const;
    // The selection goes with the menu: the group's badge back, the frame hidden.
    void Close();
    // The area of the plan's legion, or of its group's first member.
    CBattleAreaInfo* PlanArea(const CBattleInfo& battle, int group) const;

private:
    void OnEntryClick(CElement* sender);
};
