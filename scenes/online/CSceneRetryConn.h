#pragma once

#include "CSceneBase.h"

// "SceneRetryConn": a request failed; retry it or give it up.
class CSceneRetryConn : public CSceneBase {
public:
    static constexpr int kCodeWrongTime = 400;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    static void GuiEvent_OnBtnRetryClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCancelClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
};
