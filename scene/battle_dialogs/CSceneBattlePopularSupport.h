#pragma once

#include "CSceneBase.h"

// The popular support of a conquest role ("SceneBattlePopularSupport", form
// "form_battle_popular_support"): a mission tab and a policy tab whose chains
// of policies are bought with popular support through the trade command,
// and a tip listing the faction's popular-support buffs. The battle goes on
// while it is open.
class CSceneBattlePopularSupport : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattlePopularSupport";
    static constexpr uint32_t kSelectedColour = 0xfffdfdfdu;
    static constexpr uint32_t kUnselectedColour = 0xff040404u;
    // The buff type that marks a buff as one of popular support.
    static constexpr int kSupportBuffType = 9999;
    static constexpr float kTipRowHeight = 22.0f;

private:
    int m_tab = 0;
    int m_justBought = 0;

    static void GuiEvent_OnBtnTabClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPolicyClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnTipsClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void MarkTabs();
    void ShowTab();
    void BuildPolicies();
    void FillPolicyTexts();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    int GetTab() const { return m_tab; }
};
