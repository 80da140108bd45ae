#pragma once

#include "battle/dialogs/CSceneBattleRoleShop.h"

class CRepeater;

// Spending military merit in a conquest ("SceneBattleMilitaryMerit", form
// "form_battle_military_merit"): a mission tab and an exchange tab whose
// sub-tabs list the role's mercenary, resource and buff offers, each bought
// with merit through the trade command. The battle goes on while it is open.
class CSceneBattleMilitaryMerit : public CSceneBattleRoleShop {
public:
    static constexpr const char* kName = "SceneBattleMilitaryMerit";

private:
    int m_subTab = 0;

    static void GuiEvent_OnBtnSubTabClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void MarkSubTabs();
    void ShowTab() override;
    void FillSubTab();
    void RefreshOffers() override;
    CRepeater* SubTabRows() const;

public:
    CSceneBattleMilitaryMerit() : CSceneBattleRoleShop("military_merit") {}
    bool Init(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    int GetSubTab() const { return m_subTab; }
};
