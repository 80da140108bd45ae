#pragma once

#include "CSceneBase.h"

// "SceneWeChat" (form "form_wechat"): the official account's picture; a tap
// outside closes it.
class CSceneWeChat : public CSceneBase {
public:
    static constexpr const char* kName = "SceneWeChat";

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    bool OnTapOutside(CKernel* kernel) override;
};
