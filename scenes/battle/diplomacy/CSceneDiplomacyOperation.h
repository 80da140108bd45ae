#pragma once

#include "CSceneBase.h"

class CBattleFactionInfo;

// The offer dialog ("SceneDiplomacyOperation"): the next agreement level or
// a call to surrender, with its coin and food and its chance; OK pushes the
// offer as a battle command and closes. Opened by the diplomacy panel with
// (int function, pointer offering faction, pointer addressed faction).
class CSceneDiplomacyOperation : public CSceneBase {
public:
    static constexpr const char* kName = "SceneDiplomacyOperation";
    static constexpr const char* kForm = "form_diplomacy_operation";
    static constexpr int kSignAlliance = 0;
    static constexpr int kSignPassage = 2;
    static constexpr int kSignPeace = 4;
    static constexpr int kExhort = 7;

private:
    int m_function = -1;
    CBattleFactionInfo* m_offering = nullptr;
    CBattleFactionInfo* m_addressed = nullptr;
    int m_coin = 0;
    int m_food = 0;
    int m_chance = 0;

    void Fill();
    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnMsgBoxOk(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneDiplomacyOperation();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    int GetCoin() const { return m_coin; }
    int GetFood() const { return m_food; }
    int GetChance() const { return m_chance; }
};
