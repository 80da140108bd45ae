#pragma once

#include "battle/dialogs/CSceneBattleRoleShop.h"

// The popular support of a conquest role ("SceneBattlePopularSupport", form
// "form_battle_popular_support"): a mission tab and a policy tab whose chains
// of policies are bought with popular support through the trade command,
// and a tip listing the faction's popular-support buffs. The battle goes on
// while it is open.
class CSceneBattlePopularSupport : public CSceneBattleRoleShop {
public:
    static constexpr const char* kName = "SceneBattlePopularSupport";
    // The buff type that marks a buff as one of popular support.
    static constexpr int kSupportBuffType = 9999;
    static constexpr float kTipRowHeight = 22.0f;

private:
    static void GuiEvent_OnBtnTipsClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void ShowTab() override;
    void BuildPolicies();
    void RefreshOffers() override;

public:
    CSceneBattlePopularSupport() : CSceneBattleRoleShop("popular_support") {}
    bool Init(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
};
