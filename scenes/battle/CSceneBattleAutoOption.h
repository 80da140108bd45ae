#pragma once

#include <cstdint>

#include "CSceneBase.h"

class CEntityAI;

// How the computer plays the player's faction in automatic mode: four plan
// switches, the attack level and the diplomacy plan. Confirming hands them
// to the AI entity and raises "SceneEvent_StartAuto". Main thread only.
class CSceneBattleAutoOption : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleAutoOption";
    static constexpr int kPlanCount = 4;
    static constexpr float kSwitchTime = 0.1f;
    static constexpr const char* kSwitchButtons[kPlanCount] = {
        "btn_res_plan_recruit", "btn_res_plan_build", "btn_res_plan_policy", "btn_res_plan_province_buff"};

private:
    uint8_t m_plans[kPlanCount] = {1, 1, 1, 1};
    float m_attackLevel = 0.0f;
    int m_diplomacyPlan = 0;
    CEntityAI* m_ai = nullptr;

    void ShowSwitch(int index, bool animate);
    void ShowDiplomacyPlan();
    static void OnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneBattleAutoOption() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    void Toggle(int index);
    bool GetPlan(int index) const { return index >= 0 && index < kPlanCount && m_plans[index] != 0; }
    float GetAttackLevel() const { return m_attackLevel; }
    int GetDiplomacyPlan() const { return m_diplomacyPlan; }
};
