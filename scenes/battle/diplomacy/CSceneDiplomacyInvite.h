#pragma once

#include <vector>

#include "CSceneBase.h"

class CBattleFactionInfo;

// The call on an ally to join a war ("SceneDiplomacyInvite"; item 0 the
// ally): the factions it may be called on to fight, three prices and the
// chance of each; OK pushes the alliance call.
class CSceneDiplomacyInvite : public CSceneBase {
public:
    static constexpr const char* kName = "SceneDiplomacyInvite";
    static constexpr const char* kForm = "form_diplomacy_invite";

private:
    CBattleFactionInfo* m_ally = nullptr;
    CBattleFactionInfo* m_player = nullptr;
    std::vector<CBattleFactionInfo*> m_targets;
    CBattleFactionInfo* m_target = nullptr;
    int m_option = 0;
    int m_coin = 0;
    int m_food = 0;

    void RefreshCosts();
    void RefreshTargets();
    void RefreshMarks();
    static void GuiEvent_OnBtnCostClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnTargetClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneDiplomacyInvite();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    CBattleFactionInfo* GetTarget() const { return m_target; }
    int GetOption() const { return m_option; }
};
