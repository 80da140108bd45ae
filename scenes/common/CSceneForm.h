#pragma once

#include "CSceneBase.h"

// Shows any form, named by argument 0, centred; back closes it without a sound.
class CSceneForm : public CSceneBase {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    bool OnBack(CKernel* kernel) override;
};

// The numbered game tips ("form_help": 22 rows of "rpt_tips").
class CSceneHelp : public CSceneBase {
public:
    static constexpr int kTipCount = 22;

    CSceneHelp();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
};
