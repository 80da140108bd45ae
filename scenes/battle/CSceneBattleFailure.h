#pragma once

#include "CSceneBase.h"

class CBattleInfo;

// The lost battle of every mode but conquest: why it was lost, the defeat
// title, leave or retry; the picture is tinted sepia while it is open.
// Main thread only.
class CSceneBattleFailure : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleFailure";

protected:
    float m_sepia = 0.0f;

    void Reveal(bool faded);
    static void SetSepiaValue(float value);

public:
    CSceneBattleFailure() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    float GetSepia() const { return m_sepia; }
    // The failure rows into "rpt_goal": the round limit, the player beaten,
    // else (with failure goals) one row per failure goal.
    static void FillReasons(CKernel* kernel, CElement* form, const CBattleInfo* battle, bool withGoals);
    // The two buttons of both failure screens.
    static void BindButtons(CSceneBase& scene);
};
