#pragma once

#include "IEntity.h"

// The entity "Scheduler": the stored schedules. Still empty.
class CEntityScheduler : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
