#pragma once

#include "CSceneBase.h"

class CBattleFactionInfo;

// What a computer faction asks of the player ("SceneDiplomacyBeRequest"):
// an offer to accept (kinds 0, 2, 4), a declaration of war to take note of
// (5) or a demand for coin and food (8). Items: kind, requester id, then
// coin and food. The battle is paused while it is open; under auto-play the
// "DiplomacyPlan" answers it once, 1.5 s after it opened.
class CSceneDiplomacyBeRequest : public CSceneBase {
public:
    static constexpr const char* kName = "SceneDiplomacyBeRequest";
    static constexpr int kKindDeclareWar = 5;
    static constexpr int kKindExtort = 8;
    static constexpr float kAnswerDelay = 1.5f;

private:
    int m_kind = 0;
    int m_coin = 0;
    int m_food = 0;
    CBattleFactionInfo* m_requester = nullptr;
    CBattleFactionInfo* m_player = nullptr;
    // Seconds since opening; -1 once answered.
    float m_timer = 0.0f;
    bool m_paused = false;

    bool CanPay() const;
    void Answer(bool accept);
    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCancelClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnExchangeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneDiplomacyBeRequest();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnChildSceneClosed(const std::string& name) override;
    bool OnBack(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void Fill();
};
