#pragma once

#include "battle/CSceneBattleVictory.h"

// The rogue battle's end, won or not: counts, grade, score and the reward;
// restart or back to the rogue screen. Main thread only.
class CSceneBattleVictoryRogue : public CSceneBattleVictory {
public:
    static constexpr const char* kRogueName = "SceneBattleVictoryRogue";

private:
    void FillRogue(const CBattleInfo* battle);
    static void OnExitRogue(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneBattleVictoryRogue() { m_name = kRogueName; }
    bool Init(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    // Leaves for the rogue screen with the battle's stage.
    static void LeaveForRogue(CKernel* kernel);
};
