#pragma once

#include "IEntity.h"

// The entity "Progress": creates the stored entities of the profile. Still empty.
class CEntityProgress : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
