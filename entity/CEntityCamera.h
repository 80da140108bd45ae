#pragma once

#include "IEntity.h"

// The entity "Camera": the battle map's two cameras. Still empty.
class CEntityCamera : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
