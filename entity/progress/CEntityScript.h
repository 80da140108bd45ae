#pragma once

#include "ports/IScriptEntity.h"

// The entity "Script": the stored script state and the handler chosen now.
class CEntityScript : public IScriptEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
