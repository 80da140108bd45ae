#pragma once

#include "CSceneBase.h"

class CBattleFactionInfo;

// A computer faction asks the player to join its war on another
// ("SceneDiplomacyJoinBattle"; items requester id, against id, offered coin,
// offered food). The answer runs at once; the battle is paused while it is open.
class CSceneDiplomacyJoinBattle : public CSceneBase {
public:
    static constexpr const char* kName = "SceneDiplomacyJoinBattle";
    static constexpr const char* kForm = "form_diplomacy_join_battle";
    static constexpr float kAnswerDelay = 1.5f;

private:
    CBattleFactionInfo* m_requester = nullptr;
    CBattleFactionInfo* m_against = nullptr;
    CBattleFactionInfo* m_player = nullptr;
    int m_coin = 0;
    int m_food = 0;
    float m_timer = 0.0f;
    bool m_paused = false;

    void Fill();
    void FillSide(CElement* box, CBattleFactionInfo* faction, CBattleFactionInfo* playerLeader);
    void Answer(bool accept);
    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCancelClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneDiplomacyJoinBattle();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    bool OnBack(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
};
