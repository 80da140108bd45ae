#pragma once

#include "CSceneBase.h"

class CBattleAreaInfo;

// The capital move ("SceneChangeCapital", form "form_change_capital"): the
// price and the capital's buffs; OK queues the capital command and closes.
// Argument 0 is the selected area.
class CSceneChangeCapital : public CSceneBase {
public:
    static constexpr const char* kName = "SceneChangeCapital";
    // The buffs a capital gives, in the order shown.
    static constexpr int kCapitalBuffs[] = {18000, 15000, 16000, 17000};

private:
    CBattleAreaInfo* m_area = nullptr;

    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
};
