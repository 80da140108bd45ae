#pragma once

#include "IEntity.h"

// The system "MotionSystem": the floating combat numbers and the particle
// step, still empty.
class CMotionSystem : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
