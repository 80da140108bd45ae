#pragma once

#include "IEntity.h"

// The system "UserActionSystem": the usage statistics posts. Still empty.
class CUserActionSystem : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
