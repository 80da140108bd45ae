#pragma once

#include "IEntity.h"

// The system "IAPSystem": the store products and purchases. Still empty.
class CIAPSystem : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
