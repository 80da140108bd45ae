/*
 * Declares the conquest variant of the victory screen, which keeps the base's reward, title and
 * exit handling but brings its own buttons, entry and content.
 */
#pragma once

#include "battle/CSceneBattleVictory.h"

// The conquest's result: the midway one (play on or quit) and the final one.
class CSceneBattleVictoryConquest : public CSceneBattleVictory {
public:
    static constexpr const char* kConquestName = "SceneBattleVictoryConquest";
    static constexpr int kFinalResult = 0;
    static constexpr int kMidwayResult = 1;

private:
    // Decides both which panel is filled and whether quitting also ends the conquest.
    int m_resultKind = kFinalResult;

    void FillConquest(const CBattleInfo* battle);
    void FillRewardOf(CElement* panel);
    static void OnQuit(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneBattleVictoryConquest() { m_name = kConquestName; }
    bool Init(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    int GetResultKind() const { return m_resultKind; }
};
