#pragma once

#include "CSceneBase.h"

class CRepeater;

// Spending military merit in a conquest ("SceneBattleMilitaryMerit", form
// "form_battle_military_merit"): a mission tab and an exchange tab whose
// sub-tabs list the role's mercenary, resource and buff offers, each bought
// with merit through the trade command. The battle goes on while it is open.
class CSceneBattleMilitaryMerit : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleMilitaryMerit";
    static constexpr uint32_t kSelectedColour = 0xfffdfdfdu;
    static constexpr uint32_t kUnselectedColour = 0xff040404u;

private:
    int m_tab = 0;
    int m_subTab = 0;
    int m_justExchanged = 0;

    static void GuiEvent_OnBtnTabClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSubTabClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnExchangeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void MarkTabs();
    void MarkSubTabs();
    void ShowTab();
    void FillSubTab();
    void RefreshRows();
    CRepeater* SubTabRows() const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    int GetTab() const { return m_tab; }
    int GetSubTab() const { return m_subTab; }
};
