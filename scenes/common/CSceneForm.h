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
