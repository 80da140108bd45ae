#pragma once

#include "battle/hud/CBattleHudPart.h"

class CBattleGoalInfo;
class IBattleCommand;

// What the HUD does as the controller finishes a command or rewards a goal:
// each kind of command refreshes the parts it changes, and a rewarded
// mission shows its tip and the mission button's red point.
class CBattleHudOutcomes : public CBattleHudPart {
public:
    explicit CBattleHudOutcomes(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    void Listen(CBattleHudEvents& events) override;
    void OnCommandFinished(IBattleCommand* command);
    void OnMissionChanged(CBattleGoalInfo* goal);
};
