#pragma once

#include "CSceneBase.h"

// The numbered game tips ("form_help": 22 rows of "rpt_tips").
class CSceneHelp : public CSceneBase {
public:
    static constexpr int kTipCount = 22;

    CSceneHelp();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
};
