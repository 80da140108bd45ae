#pragma once

#include "IEntity.h"

// The entity "Script": the stored script state. Still empty.
class CEntityScript : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
