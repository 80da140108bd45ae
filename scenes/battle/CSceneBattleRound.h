#pragma once

#include "CSceneBase.h"

// The notice at the start of each of the player's turns: stage, round,
// country, income, generals and goals. The battle waits while it is open;
// in automatic mode it closes itself after 1.5 s. Main thread only.
class CSceneBattleRound : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleRound";
    static constexpr float kAutoCloseTime = 1.5f;
    static constexpr float kHeightWithBottom = 658.0f;
    static constexpr float kHeightWithoutBottom = 603.0f;

private:
    // -1 once it has fired.
    float m_closeTimer = 0.0f;

public:
    CSceneBattleRound() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    float GetCloseTimer() const { return m_closeTimer; }
    // Whether a self-closing notice counts time now: always in automatic
    // mode, else only while the acting faction is the computer's (the
    // player's own turn waits for the player).
    static bool IsAutoCloseRunning(CKernel* kernel);
};
