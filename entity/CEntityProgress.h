#pragma once

#include "ports/IProgress.h"

// The entity "Progress": the pending tutorial guidances; the stored profile entities come later.
class CEntityProgress : public IProgress {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
