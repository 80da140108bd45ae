#pragma once

#include "IEntity.h"

// The system "RenderSystem", which will set the graphics device up and shut
// it down; the device is not wired in yet.
class CRenderSystem : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
